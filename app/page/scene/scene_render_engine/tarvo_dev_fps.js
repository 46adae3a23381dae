// Developer mode: reports the page's frame rate about once a second.
(function () {
    let since = performance.now();
    let frames = 0;
    function frame() {
        frames += 1;
        const now = performance.now();
        if (now - since > 1000) {
            const fps = (frames / ((now - since) / 1000)).toFixed(1);
            tarvo.call(['dev', 'fps', fps]).catch(function () {});
            frames = 0;
            since = now;
        }
        requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
})();
