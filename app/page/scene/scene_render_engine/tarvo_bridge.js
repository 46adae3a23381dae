// Page side of the theme script bridge, put into every theme page before the
// page's own scripts run. It defines the global class Tarvo and its one
// instance tarvo:
//   tarvo.state / tarvo.getState()  the last state the app pushed ({} until then)
//   tarvo.setState(newState)        used by the app for every push; after it
//                                   the app calls the page's global onUpdate()
//   tarvo.call([group, name, arg])  calls the app; a promise of the app's
//                                   answer, rejected when the app refuses the call
// Calls made before the channel to the app is open wait in a queue.
const [Tarvo, tarvo] = (function () {
    'use strict';

    const QWebChannel = (function () {
        /*QWEBCHANNEL_JS*/
        return QWebChannel;
    })();

    const pending = new Map();
    const queue = [];
    let handler = null;
    let nextId = 1;
    let attempts = 0;

    function settle(id, text) {
        const entry = pending.get(id);
        if (!entry)
            return;
        pending.delete(id);
        let answer = null;
        try {
            answer = JSON.parse(text);
        } catch (e) {
            entry.reject(new Error('tarvo: unreadable answer'));
            return;
        }
        if (answer && answer.ok === true)
            entry.resolve(answer.value === undefined ? null : answer.value);
        else
            entry.reject(new Error((answer && answer.error) || 'tarvo: call refused'));
    }

    function open() {
        const transport = window.qt && window.qt.webChannelTransport;
        if (!transport) {
            if (++attempts < 1000)
                setTimeout(open, 10);
            return;
        }
        new QWebChannel(transport, function (channel) {
            const endpoint = channel.objects['tarvo_handler'];
            if (!endpoint)
                return;
            endpoint.answer.connect(settle);
            handler = endpoint;
            for (const [id, text] of queue.splice(0))
                handler.call(id, text);
        });
    }

    class Tarvo {
        constructor() {
            this.state = {};
        }
        getState() {
            return this.state;
        }
        setState(newState) {
            this.state = newState;
        }
        call(args) {
            return new Promise(function (resolve, reject) {
                let text;
                try {
                    text = JSON.stringify(args === undefined ? null : args);
                } catch (e) {
                    reject(e);
                    return;
                }
                const id = nextId++;
                pending.set(id, { resolve: resolve, reject: reject });
                if (handler)
                    handler.call(id, text);
                else
                    queue.push([id, text]);
            });
        }
    }

    // No context menu and no text selection on the focus screen.
    document.oncontextmenu = function () { return false; };
    document.addEventListener('selectstart', function (event) { event.preventDefault(); });
    document.addEventListener('DOMContentLoaded', function () {
        let viewport = document.querySelector('meta[name="viewport"]');
        const created = !viewport;
        if (created)
            viewport = document.createElement('meta');
        viewport.setAttribute('name', 'viewport');
        viewport.setAttribute('content', 'width=device-width, initial-scale=1.0, user-scalable=no');
        if (created && document.head)
            document.head.appendChild(viewport);
        const style = document.createElement('style');
        style.textContent =
            '* { -webkit-user-select: none; -moz-user-select: none; -ms-user-select: none; user-select: none;' +
            ' -webkit-tap-highlight-color: rgba(0, 0, 0, 0); }' +
            ' p, h1, h2, h3, h4, h5, h6, li, span, div { cursor: default !important; }';
        (document.head || document.documentElement).appendChild(style);
    });

    open();
    return [Tarvo, new Tarvo()];
})();
