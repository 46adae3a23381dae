// Runs the fake API and configuration server on its own, for local runs:
//   tarvo_fake_server [port] [static-folder]
// Prints the API, configuration and poetry bases; point the app at them with
//   TARVO_API_BASE=<api base> TARVO_CONFIG_BASE=<config base> TARVO_POETRY_BASE=<poetry base>
#include <QCoreApplication>
#include <cstdio>

#include "fake_api.h"
#include "fake_server.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    FakeServer server;
    FakeApi api(&server);
    const QStringList args = app.arguments();
    if (args.size() > 2)
        server.setStaticRoot(args.at(2));
    const quint16 port = server.start(args.size() > 1 ? quint16(args.at(1).toUInt()) : 0);
    if (!port) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("TARVO_API_BASE=%s\nTARVO_CONFIG_BASE=%s\nTARVO_POETRY_BASE=%s\n", api.apiBase().toEncoded().constData(),
                api.configBase().toEncoded().constData(), api.poetryBase().toEncoded().constData());
    std::fflush(stdout);
    return app.exec();
}
