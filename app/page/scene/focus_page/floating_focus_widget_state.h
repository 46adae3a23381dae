#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The logic of the floating focus window's view: which layout (large for a
// 192 × 144 window, small for 150 × 40), the clock text, the progress of the
// current period and what each control does. It owns no timer and no window;
// it reads the running focus from the focus state (every change there emits
// changed()) and runs the actions the engine that shows it hands in.
class FloatingFocusWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the engine that shows the floating window")
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QColor displayColor READ displayColor CONSTANT)
    Q_PROPERTY(bool small READ small NOTIFY smallChanged)
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY hoverChanged)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(bool isPomodoro READ isPomodoro NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    // Pomodoro: the share of the current period done (full when finished).
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY changed)
    // Small layout: the filled share of the width (0 while paused and for
    // kinds other than the pomodoro).
    Q_PROPERTY(double fillFraction READ fillFraction NOTIFY changed)
    // Small layout: whether the fill lies under the left icon / the right icons.
    Q_PROPERTY(bool leftIconOnFill READ leftIconOnFill NOTIFY changed)
    Q_PROPERTY(bool rightIconsOnFill READ rightIconsOnFill NOTIFY changed)
public:
    struct Actions {
        std::function<void()> onRecord;
        std::function<void()> onToggleFloating;
        std::function<void()> onTogglePause;
        std::function<void()> onExitFocus;
        std::function<void()> onApplyWindowConfig;
    };

    static constexpr int kLargeWidth = 192;
    static constexpr int kLargeHeight = 144;
    static constexpr int kSmallWidth = 150;
    static constexpr int kSmallHeight = 40;

    // `small` starts from the setting useSmallerFocusFloatingWindow.
    explicit FloatingFocusWidgetState(const QColor &color, Actions actions, QObject *parent = nullptr);

    QColor color() const { return _color; }
    QColor displayColor() const { return displayColorFor(_color); }
    bool small() const { return _small; }
    bool hover() const { return _hover; }
    void setHover(bool hover);
    QString name() const;
    bool isFinished() const;
    bool isPaused() const;
    bool isPomodoro() const;
    bool isCountUp() const;
    QString clockText() const;
    double progress() const;
    double ringProgress() const;
    double fillFraction() const;
    bool leftIconOnFill() const;
    bool rightIconsOnFill() const;

    // Controls.
    Q_INVOKABLE void shrink();        // large: the small layout from now on
    Q_INVOKABLE void grow();          // small: the large layout from now on
    Q_INVOKABLE void returnToFull();  // both: back to the full focus screen
    Q_INVOKABLE void tapMain();       // large: pause/resume, or back when finished
    Q_INVOKABLE void longPressMain(); // large: end the focus (back first)
    Q_INVOKABLE void record();        // large: a note on the current period
    Q_INVOKABLE void togglePause();   // small: pause/resume

    // A colour whose relative luminance is above 0.8 with its HSL lightness
    // set to 0.5, so white or very pale colours stay readable.
    static QColor displayColorFor(const QColor &color);
    static double relativeLuminance(const QColor &color);

Q_SIGNALS:
    void changed();
    void smallChanged();
    void hoverChanged();

private:
    void setSmall(bool small);
    static void run(const std::function<void()> &action);

    QColor _color;
    Actions _actions;
    bool _small = false;
    bool _hover = true;
};
