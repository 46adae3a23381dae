#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class SceneDevPageState;

// The new-project dialog of the workshop ("新建专注主题项目"): name,
// location and description of a new web theme project, made from the
// built-in template theme. The "Trevane AI" segment only shows its request
// field; "创建" always uses the standard segment's entries.
class CreateProjectDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the workshop")
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(int templateIndex READ templateIndex WRITE setTemplateIndex NOTIFY changed)
    Q_PROPERTY(QUrl assistantLogoUrl READ assistantLogoUrl CONSTANT)
    Q_PROPERTY(QUrl templatePictureUrl READ templatePictureUrl CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    explicit CreateProjectDialog(SceneDevPageState *page, QObject *parent = nullptr);

    // A new project's info: its keys in this order.
    static Json newProjectInfo(const QString &id, qint64 authorId, const QString &authorName);

    const Json &info() const { return _info; }
    QString location() const { return _location; }
    QString name() const;
    QString description() const;
    int mode() const { return _mode; }
    void setMode(int mode);
    int templateIndex() const { return _templateIndex; }
    void setTemplateIndex(int index);
    QUrl assistantLogoUrl() const;
    QUrl templatePictureUrl() const;
    int requestId() const { return _requestId; }
    void setRequestId(int id) { _requestId = id; }

    Q_INVOKABLE void editName();
    Q_INVOKABLE void editDescription();
    // The text dialogs' "完成": an empty name keeps the old one and toasts
    // "项目名称不能为空"; a description may be empty.
    void setName(const QString &text);
    void setDescription(const QString &text);
    Q_INVOKABLE void setLocation(const QUrl &folder);
    // "项目位置": the folder picker; a picked folder becomes the location,
    // cancelling keeps the previous one.
    Q_INVOKABLE void pickLocation();
    void setLocationPath(const QString &path);

    // "创建": checks the entries, warns before writing into a folder that
    // has entries, then saveFiles.
    Q_INVOKABLE void create();
    // Unpacks the template into the location, writes the info to the root
    // and every language file, closes the dialog and opens the project.
    // False (the dialog stays) when a step fails.
    QCoro::Task<bool> saveFiles();

Q_SIGNALS:
    void changed();

private:
    QPointer<SceneDevPageState> _page;
    Json _info;
    QString _location;
    int _mode = 0;
    int _templateIndex = 0;
    int _requestId = 0;
    bool _saving = false;
};
