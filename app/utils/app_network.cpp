/*
 * Creates network clients and lists them, so that one post routine deletes them when the
 * application object goes down.
 */
#include "app_network.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <utility>

namespace {
QList<QPointer<QNetworkAccessManager>> &clients() {
    static QList<QPointer<QNetworkAccessManager>> list;
    return list;
}

void deleteClients() {
    // Taken first: a client's destructor must not find itself in the list.
    const auto list = std::exchange(clients(), {});
    // The QPointer is null for a client already deleted elsewhere, and deleting null does nothing.
    for (const auto &client : list)
        delete client.data();
}
} // namespace

QNetworkAccessManager *AppNetwork::makeOwned() {
    // The first client registers the routine; while the list has entries, later ones do not
    // register it again.
    if (clients().isEmpty())
        qAddPostRoutine(deleteClients);
    auto *client = new QNetworkAccessManager;
    clients().append(client);
    return client;
}

QNetworkAccessManager *AppNetwork::shared() {
    static QPointer<QNetworkAccessManager> client;
    if (!client)
        client = makeOwned();
    return client;
}
