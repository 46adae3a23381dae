#pragma once

// Names the draw states a window's frames use for the first time: each
// geometry node's material (its class and type), whether it is drawn in the
// opaque or the blended pass, its texture's sampling, its vertex layout and
// whether a stencil clip covers it. On a software OpenGL driver each new
// state of this kind compiles shader code on the render thread the first
// time it is drawn (llvmpipe: tens of milliseconds each), so a page that
// brings a state no page before it drew pays for it in its first frames.
// Reads the scene graph after each synchronisation (the UI thread waits
// then), prints on the error channel each state not seen before with the
// item that drew it and its parents:
//   material: new at 1234.567890 [switch to schedule] QSGTextMaskMaterial type#3 blend ... by Text "..." < TodoCard < ...
// Turned on with TARVO_BENCH_MATERIALS=1 (it walks the whole tree each
// frame: no figures are meant to be read from such a run).
#include <QHash>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGTextureMaterial>
#include <QtQuick/private/qquickitem_p.h>
#include <cstdio>
#include <ctime>
#include <typeinfo>

class MaterialProbe {
public:
    explicit MaterialProbe(QQuickWindow *window) : _window(window) {
        if (qEnvironmentVariableIntValue("TARVO_BENCH_MATERIALS") != 1)
            return;
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [this] { scan(); }, Qt::DirectConnection);
    }
    // The label printed with the states first seen from now on.
    void setPhase(const QString &phase) {
        QMutexLocker lock(&_mutex);
        _phase = phase;
    }

private:
    struct Walk {
        double opacity = 1;
        bool stencil = false;
        QQuickItem *item = nullptr;
    };

    static QString describe(QQuickItem *item) {
        QStringList chain;
        for (int depth = 0; item && depth < 6; item = item->parentItem(), ++depth) {
            QString name = QString::fromLatin1(item->metaObject()->className());
            name = name.section(QStringLiteral("_QML"), 0, 0);
            if (!item->objectName().isEmpty())
                name += QStringLiteral("#") + item->objectName();
            const QVariant text = item->property("text");
            if (depth == 0 && text.isValid() && !text.toString().isEmpty())
                name += QStringLiteral(" \"%1\"").arg(text.toString().left(24));
            chain << name;
        }
        return chain.join(QStringLiteral(" < "));
    }

    static QString keyOf(QSGGeometryNode *node, const Walk &walk) {
        QSGMaterial *material = node->activeMaterial();
        if (!material)
            return {};
        const bool blend = material->flags().testFlag(QSGMaterial::Blending) || walk.opacity < 0.999;
        QString key = QStringLiteral("%1 type@%2 %3")
                          .arg(QString::fromLatin1(typeid(*material).name()))
                          .arg(quintptr(material->type()), 0, 16)
                          .arg(blend ? QStringLiteral("blend") : QStringLiteral("opaque"));
        if (auto *textured = dynamic_cast<QSGOpaqueTextureMaterial *>(material)) {
            key += QStringLiteral(" filter=%1 mip=%2 wrap=%3/%4")
                       .arg(int(textured->filtering()))
                       .arg(int(textured->mipmapFiltering()))
                       .arg(int(textured->horizontalWrapMode()))
                       .arg(int(textured->verticalWrapMode()));
            if (QSGTexture *texture = textured->texture())
                key += QStringLiteral(" alpha=%1").arg(texture->hasAlphaChannel());
        }
        if (const QSGGeometry *geometry = node->geometry())
            key += QStringLiteral(" attrs=%1/%2 mode=%3")
                       .arg(geometry->attributeCount())
                       .arg(geometry->sizeOfVertex())
                       .arg(int(geometry->drawingMode()));
        if (walk.stencil)
            key += QStringLiteral(" stencil");
        return key;
    }

    void walkNode(QSGNode *node, Walk walk) {
        if (node->type() == QSGNode::OpacityNodeType)
            walk.opacity *= static_cast<QSGOpacityNode *>(node)->opacity();
        if (walk.opacity <= 0.001)
            return;
        if (node->type() == QSGNode::ClipNodeType && !static_cast<QSGClipNode *>(node)->isRectangular())
            walk.stencil = true;
        if (QQuickItem *owner = _owners.value(node))
            walk.item = owner;
        if (node->type() == QSGNode::GeometryNodeType) {
            const QString key = keyOf(static_cast<QSGGeometryNode *>(node), walk);
            if (!key.isEmpty() && !_seen.contains(key)) {
                _seen.insert(key);
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "material: new at %.6f [%s] %s by %s\n",
                             double(now.tv_sec) + double(now.tv_nsec) / 1e9, qPrintable(_phase), qPrintable(key),
                             qPrintable(describe(walk.item)));
            }
        }
        for (QSGNode *child = node->firstChild(); child; child = child->nextSibling())
            walkNode(child, walk);
    }

    void mapOwners(QQuickItem *item) {
        QQuickItemPrivate *d = QQuickItemPrivate::get(item);
        if (d->itemNodeInstance)
            _owners.insert(d->itemNodeInstance, item);
        for (QQuickItem *child : item->childItems())
            mapOwners(child);
    }

    // On the render thread while the UI thread waits.
    void scan() {
        QMutexLocker lock(&_mutex);
        QQuickItem *content = _window->contentItem();
        QQuickItemPrivate *d = QQuickItemPrivate::get(content);
        QSGNode *root = d->itemNodeInstance;
        if (!root)
            return;
        while (root->parent())
            root = root->parent();
        _owners.clear();
        mapOwners(content);
        walkNode(root, Walk{});
    }

    QQuickWindow *_window;
    QMutex _mutex;
    QString _phase = QStringLiteral("start");
    QSet<QString> _seen;
    QHash<QSGNode *, QQuickItem *> _owners;
};
