#pragma once
class QNetworkAccessManager;

// Network clients that live as long as the application.
//
// A client parented to the application object would be deleted by the
// application's own destructor after Qt has taken most of it down; its
// worker thread can still be delivering events then, which crashes the
// process at exit. These clients have no parent and are deleted from the
// application's first clean-up step instead, while it is still whole.
// Made on first use, on the UI thread.
namespace AppNetwork {
// The client of the plain requests (API, online configuration, market):
// no cache, default settings.
QNetworkAccessManager *shared();
// A client of its own, for a caller that changes its settings (a disk
// cache, for example). Deleted at exit like the shared one.
QNetworkAccessManager *makeOwned();
} // namespace AppNetwork
