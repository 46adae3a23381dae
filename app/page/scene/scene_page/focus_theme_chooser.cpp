/*
 * Runs the theme chooser sheet from reading the tiles to returning the chosen id.
 * showChooseFocusThemeDialog loads the tiles on a worker thread, opens the sheet on a new chooser
 * and waits for it to close; meanwhile the sheet calls back into the chooser, which changes only
 * its selected id. Importing and reinstalling run as separate tasks that the sheet does not wait
 * for. Coroutines that may outlast the chooser reach it through a QPointer or not at all.
 */
#include "focus_theme_chooser.h"

#include <QDir>
#include <QPointer>

#include "scene_page_log.h"
#include "focus_theme_setting_dialog.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "utils/dialog_helper.h"
#include "utils/file_picker.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

namespace {
// One opener shared by all choosers, built on first use so that it can be set at any point of
// startup.
std::function<void(const QString &)> &themeInfoOpener() {
    static std::function<void(const QString &)> opener;
    return opener;
}

// Runs a task that nobody waits for; its failure is only printed.
void detach(QCoro::Task<FocusThemeInstaller::Result> task, const char *what) {
    // The task and text are passed as parameters because a coroutine keeps those in its frame,
    // whereas captures would die with this temporary lambda. Only the pointer `w` is copied, so
    // callers must pass text that outlives the task, such as a literal.
    [](QCoro::Task<FocusThemeInstaller::Result> t, const char *w) -> QCoro::Task<> {
        const FocusThemeInstaller::Result result = co_await t;
        if (!result.ok)
            qCWarning(lcScenePage).noquote() << w << "failed:" << result.error;
    }(std::move(task), what);
}
} // namespace

void FocusThemeChooser::setThemeInfoOpener(std::function<void(const QString &)> opener) {
    themeInfoOpener() = std::move(opener);
}

// Both tile models are children of the chooser and are deleted with it.
FocusThemeChooser::FocusThemeChooser(QString selectedId, QString uuid, QObject *parent)
    : QObject(parent), _selectedId(std::move(selectedId)), _uuid(std::move(uuid)),
      _version2(new FocusThemeTileModel(this)), _version1(new FocusThemeTileModel(this)) {}

void FocusThemeChooser::setTiles(const FocusThemeTiles::Lists &lists) {
    _version2->setTiles(lists.version2);
    _version1->setTiles(lists.version1);
}

bool FocusThemeChooser::canViewInMarket() const { return bool(themeInfoOpener()); }

QCoro::Task<QString> FocusThemeChooser::showChooseFocusThemeDialog(QString selectedId, QString uuid) {
    const QString root = FocusThemeFolder::themesRoot();
    QDir().mkpath(root);
    const QString locale = BetterI18N::getCurrentLanguage().tag;
    // Captures copies, since the lambda runs on another thread.
    auto readTiles = [root, locale] { return FocusThemeTiles::load(root, locale); };
    const FocusThemeTiles::Lists lists = co_await runOnWorkerThread(readTiles);

    // Created only after the tiles have arrived, so no chooser exists during that wait. It has no
    // parent; this coroutine deletes it at the end.
    auto *chooser = new FocusThemeChooser(selectedId, uuid);
    chooser->setTiles(lists);
    QPointer<FocusThemeChooser> guard(chooser);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("专注主题"));
    options.backButtonType = BackButtonType::Done;
    options.right2Text = i18n(QStringLiteral("更多"));
    options.right2Callback = [guard] {
        if (guard)
            guard->showMore();
    };
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("FocusThemeChooserBody"));
    options.bodyProperties.insert(QStringLiteral("chooser"), QVariant::fromValue<QObject *>(chooser));
    chooser->_requestId = DialogHelper::openBottomDialog(options);
    // An id of 0 means no sheet opened. Waiting is skipped then, and the id passed in comes back
    // unchanged.
    if (chooser->_requestId != 0)
        co_await UiBridge::closed(chooser->_requestId);
    // The chooser may have been destroyed while the sheet was open; the caller then gets its
    // original id back.
    const QString result = guard ? guard->selectedId() : selectedId;
    if (guard)
        guard->deleteLater();
    co_return result;
}

void FocusThemeChooser::select(const QString &themeId) {
    if (_selectedId == themeId)
        return;
    _selectedId = themeId;
    Q_EMIT selectedIdChanged();
}

// Switching off while the setting `focusTheme` is empty selects "" again, so nothing changes and
// useDefault() stays true.
void FocusThemeChooser::setUseDefault(bool on) {
    select(on ? QString() : Global::instance()->settings()->get(QStringLiteral("focusTheme")));
}

bool FocusThemeChooser::showsChip(const QString &themeId, bool hasSetting) const {
    // The empty check matters when the default theme is in use: the selected id is "" then, and a
    // tile without an id would otherwise match it.
    return hasSetting && !themeId.isEmpty() && themeId == _selectedId;
}

void FocusThemeChooser::personalise(const QString &themeId) {
    FocusThemeSettingDialog::showFocusThemeSettingDialog(_uuid, themeId);
}

void FocusThemeChooser::viewInMarket(const QString &themeId) {
    if (themeInfoOpener())
        themeInfoOpener()(themeId);
}

void FocusThemeChooser::showMore() {
    // Keeps a second tap from stacking another sheet. The id stays set after closing, so isOpen
    // decides whether it still counts.
    if (_moreRequestId != 0 && UiBridge::isOpen(_moreRequestId))
        return;
    BottomDialogOptions options;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("FocusThemeMoreBody"));
    options.bodyProperties.insert(QStringLiteral("chooser"), QVariant::fromValue<QObject *>(this));
    _moreRequestId = DialogHelper::openBottomDialog(options);
}

void FocusThemeChooser::importFromFile() {
    // The chooser can be gone by the time a file is picked, so the coroutine holds a QPointer,
    // again as a parameter rather than a capture.
    [](QPointer<FocusThemeChooser> self) -> QCoro::Task<> {
        FilePicker::Request request;
        request.title = i18n(QStringLiteral("导入自定义主题"));
        const QString path = co_await FilePicker::pick(std::move(request));
        if (self && !path.isEmpty())
            self->importPackage(QUrl::fromLocalFile(path));
    }(this);
}

void FocusThemeChooser::importPackage(const QUrl &file) {
    // A file URL becomes a plain path, while anything else is passed on as its full text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        return;
    // Takes only the path, so the installation carries on and can still report a failure after the
    // chooser is deleted.
    [](QString package) -> QCoro::Task<> {
        const FocusThemeInstaller::Result result = co_await FocusThemeInstaller::installFocusTheme(package, true);
        if (!result.ok)
            UiBridge::instance()->toast(i18n(QStringLiteral("导入失败")) + QStringLiteral(": ") + result.error, 2000);
    }(path);
}

void FocusThemeChooser::reinstallBuiltInThemes() {
    // The install is started first and goes on by itself; closing the sheet does not wait for its
    // result, and a failure shows only in the log.
    detach(FocusThemeInstaller::initFocusTheme(true), "built-in theme install");
    if (_moreRequestId != 0)
        UiBridge::instance()->closeRequest(_moreRequestId);
}
