#include "platform/ui/window_utilities.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>

namespace platform::ui {

namespace {

constexpr const char *kBrushProperty = "tilloraToolbarBrush";
constexpr const char *kPlacedProperty = "tilloraPlacedOnScreen";

void paintWith(QToolBar *toolbar, const QBrush &brush)
{
    QPalette palette = toolbar->palette();
    palette.setBrush(QPalette::Window, brush);
    palette.setBrush(QPalette::Button, brush); // a toolbar fills its background with the button role
    toolbar->setPalette(palette);
    toolbar->setAutoFillBackground(true);
}

// The buttons, boxes and separators on a bar inherit its palette, and a style shades them
// from the brush's colour, which a texture brush leaves black: give it the texture's mean.
QBrush withTextureColour(QBrush brush)
{
    if (const QImage texture = brush.textureImage(); !texture.isNull())
        brush.setColor(texture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0));
    return brush;
}

// Gives toolbars created after the call the current texture as they are first shown.
class ToolbarPolisher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *toolbar = qobject_cast<QToolBar *>(watched))
                paintWith(toolbar, toolbarBrush());
        return false;
    }
};

// Sees the keys the window's controls leave to it (a box passes Enter and Esc on to its window).
class DefaultButtons : public QObject {
public:
    DefaultButtons(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
        : QObject(window), window_(window), default_(defaultButton), cancel_(cancelButton)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QAbstractButton *button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A focused push button takes Enter; a check box or option button leaves it to the window.
            auto *focused = qobject_cast<QPushButton *>(window_->focusWidget());
            button = focused ? focused : default_.data();
        } else if (key->key() == Qt::Key_Escape) {
            button = cancel_;
        }
        if (!button || !button->isEnabled() || !button->isVisibleTo(window_))
            return false;
        button->click();
        return true;
    }

private:
    QWidget *window_;
    QPointer<QAbstractButton> default_, cancel_;
};

// A focused button takes Enter as it takes Space.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        static_cast<QAbstractButton *>(watched)->click();
        return true;
    }
};

// Runs once, at the first event of the window that `due` accepts.
class RunOnce : public QObject {
public:
    RunOnce(QWidget *window, std::function<bool(QWidget *, QEvent *)> due, std::function<void()> run)
        : QObject(window), due_(std::move(due)), run_(std::move(run))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!due_(static_cast<QWidget *>(watched), event))
            return false;
        watched->removeEventFilter(this);
        deleteLater();
        run_();
        return false;
    }

private:
    std::function<bool(QWidget *, QEvent *)> due_;
    std::function<void()> run_;
};

// On the window's first show, when its own controls are all there. The buttons stay first in
// the focus chain (Qt cannot move them behind the last control here), so the window's first
// control other than them is given the focus the window opens with, as before.
void reachToolbar(QWidget *window, QToolBar *toolbar)
{
    QList<QWidget *> buttons;
    if (toolbar)
        for (QAction *action : toolbar->actions())
            if (auto *button = qobject_cast<QAbstractButton *>(toolbar->widgetForAction(action))) {
                button->setFocusPolicy(Qt::TabFocus);
                pressByEnter(button);
                buttons.append(button);
            }
    if (!window->focusWidget() || buttons.contains(window->focusWidget()))
        for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if (!buttons.contains(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
                w->setFocus();
                break;
            }
}

// Picks the line the keys made current, or the one Space or Enter pressed, once the key is let go.
class PickByKeys : public QObject {
public:
    PickByKeys(QTreeWidget *list, std::function<void(QTreeWidgetItem *)> pick)
        : QObject(list), list_(list), pick_(std::move(pick))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress) {
            if (!key->isAutoRepeat()) {
                before_ = list_->currentItem();
                pressed_ = key->key();
            }
            return false;
        }
        if (key->isAutoRepeat())
            return false;
        QTreeWidgetItem *current = list_->currentItem();
        // Space or Enter picks the line the focus already stands on: the only line, or the
        // first one Tab brought the focus to. Only a key pressed here: a key let go here after
        // another control took it (and moved the focus) picks nothing.
        const bool press = key->key() == pressed_
                           && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        pressed_ = 0;
        if (current && press && !current->isSelected())
            current->setSelected(true);
        if (current && (current != before_ || press) && current->isSelected())
            pick_(current);
        before_ = current;
        return false;
    }

private:
    QTreeWidget *list_;
    std::function<void(QTreeWidgetItem *)> pick_;
    QTreeWidgetItem *before_ = nullptr;  // compared, never followed
    int pressed_ = 0;
};

bool isPlacedWindow(const QWidget *widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

QMargins marginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// A window manager frames a window only once it is on screen, and frames the windows of a
// process alike: until then the largest frame of the process's other windows stands in.
struct Frame {
    QMargins margins;
    bool known = false;  // the window's own; until then its position is its client area's
};

Frame frameOf(const QWidget *window)
{
    Frame frame{marginsOf(window), false};
    frame.known = !frame.margins.isNull();
    if (frame.known)
        return frame;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && isPlacedWindow(other)) {
            const QMargins m = marginsOf(other);
            frame.margins = QMargins(qMax(frame.margins.left(), m.left()), qMax(frame.margins.top(), m.top()),
                                     qMax(frame.margins.right(), m.right()), qMax(frame.margins.bottom(), m.bottom()));
        }
    return frame;
}

QRect frameRect(const QWidget *window)
{
    const Frame frame = frameOf(window);
    const QPoint corner(frame.margins.left(), frame.margins.top());
    return {frame.known ? window->pos() : window->pos() - corner, window->size().grownBy(frame.margins)};
}

void moveFrameTo(QWidget *window, const QPoint &topLeft)
{
    const Frame frame = frameOf(window);
    window->move(frame.known ? topLeft : topLeft + QPoint(frame.margins.left(), frame.margins.top()));
}

// Moves the window so that it lies, frame and title bar included, wholly inside the available
// area of the screen it stands on (its top-left corner, when it is larger than the area).
void moveInsideScreen(QWidget *window)
{
    const QRect frame = frameRect(window);
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect inside = insideArea(frame, screen->availableGeometry());
    if (inside.topLeft() != frame.topLeft())
        moveFrameTo(window, inside.topLeft());
}

// Runs once the window manager has framed the window; not at all when it is framed already, as
// the step just taken had its own frame. Until then its frame is another window's or none: that other window's may not be known yet either (a login answered at once on a busy
// machine), and a window placed by it can stand past the screen's edge by its frame.
void onceFramed(QWidget *window, std::function<void()> run)
{
    if (frameOf(window).known)
        return;
    new RunOnce(
        window,
        [](QWidget *w, QEvent *event) {
            return (event->type() == QEvent::Move || event->type() == QEvent::Resize) && !marginsOf(w).isNull();
        },
        std::move(run));
}

// Centred over the main window or the screen, then inside the screen.
void place(QWidget *window, Placement placement)
{
    const QWidget *over = nullptr;
    if (placement == Placement::OverMainWindow)
        for (const QWidget *widget : QApplication::topLevelWidgets())
            if (widget != window && widget->isVisible() && qobject_cast<const QMainWindow *>(widget))
                over = widget;
    QRect area;
    if (over)
        area = over->frameGeometry();
    else if (const QScreen *screen = window->screen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = frameRect(window);
        frame.moveCenter(area.center());
        moveFrameTo(window, frame.topLeft());
    }
    moveInsideScreen(window);
}

// As small as the available area of its screen, frame included, and its minimum size allow.
void fitToScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->resize(window->size()
                           .boundedTo(screen->availableGeometry().size().shrunkBy(frameOf(window).margins))
                           .expandedTo(window->minimumSize()));
}

// Sees every window of the process shown for the first time, after its own placement.
class InsideScreenOnFirstShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShowToParent || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (isPlacedWindow(window) && !window->property(kPlacedProperty).toBool()) {
            window->setProperty(kPlacedProperty, true);
            moveInsideScreen(window);
            onceFramed(window, [window] { moveInsideScreen(window); });
        }
        return false;
    }
};

} // namespace

void onFirstShow(QWidget *window, std::function<void()> run)
{
    new RunOnce(window, [](QWidget *, QEvent *event) { return event->type() == QEvent::Show; }, std::move(run));
}

void setDefaultButtons(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
{
    if (auto *push = qobject_cast<QPushButton *>(defaultButton))
        push->setDefault(true); // the look of a default button
    window->installEventFilter(new DefaultButtons(window, defaultButton, cancelButton));
}

void pressByEnter(QAbstractButton *button) { button->installEventFilter(new EnterPresses(button)); }

void reachToolbarByKeys(QWidget *window, QToolBar *toolbar)
{
    onFirstShow(window, [window, toolbar = QPointer<QToolBar>(toolbar)] { reachToolbar(window, toolbar); });
}

void pickByKeys(QTreeWidget *list, std::function<void(QTreeWidgetItem *)> pick)
{
    list->installEventFilter(new PickByKeys(list, std::move(pick)));
}

void placeOnFirstShow(QWidget *window, Placement placement)
{
    // Once its layout has given the window its size.
    onFirstShow(window, [window, placement] { place(window, placement); });
}

void centreOverMainWindow(QWidget *window) { placeOnFirstShow(window, Placement::OverMainWindow); }

QRect insideArea(QRect frame, const QRect &area)
{
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame;
}

void fitToScreenOnFirstShow(QWidget *window)
{
    onFirstShow(window, [window] {
        fitToScreen(window);
        onceFramed(window, [window] {
            fitToScreen(window);
            moveInsideScreen(window);
        });
    });
}

void keepWindowsInsideScreen()
{
    // Once per process: the program and each library carry their own copy of this code.
    if (!qApp || qApp->findChild<QObject *>(QStringLiteral("tilloraInsideScreen"), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new InsideScreenOnFirstShow(qApp);
    filter->setObjectName(QStringLiteral("tilloraInsideScreen"));
    qApp->installEventFilter(filter);
}

QBrush toolbarBrush()
{
    return qApp ? qApp->property(kBrushProperty).value<QBrush>() : QBrush();
}

void SetBackgroundBrush(QToolBar *toolbar, const QBrush &brush)
{
    if (!qApp)
        return;
    if (!qApp->property(kBrushProperty).isValid() && !qApp->findChild<QObject *>(QStringLiteral("tilloraToolbarPolisher"))) {
        auto *polisher = new ToolbarPolisher(qApp);
        polisher->setObjectName(QStringLiteral("tilloraToolbarPolisher"));
        qApp->installEventFilter(polisher);
    }
    const QBrush shaded = withTextureColour(brush);
    qApp->setProperty(kBrushProperty, QVariant::fromValue(shaded));
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *bar = qobject_cast<QToolBar *>(widget))
            paintWith(bar, shaded);
    if (toolbar)
        paintWith(toolbar, shaded);
}

void PaintToolbarBackground(QLabel *picture, QToolBar *toolbar)
{
    const QPixmap pixmap = picture ? picture->pixmap() : QPixmap();
    SetBackgroundBrush(toolbar, pixmap.isNull() ? QBrush() : QBrush(pixmap));
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->update();
}

QPixmap toolbarTexture()
{
    // A soft vertical sheen with a faint grain, tiled along the toolbar.
    QPixmap pixmap(8, 32);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 32);
    gradient.setColorAt(0, QColor(250, 250, 252));
    gradient.setColorAt(0.5, QColor(228, 232, 240));
    gradient.setColorAt(1, QColor(212, 218, 230));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    for (int y = 1; y < 32; y += 4)
        painter.drawPoint(y % 8, y);
    return pixmap;
}

void maskWithStars(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void setTopmost(QWidget *window, bool topmost)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        window->show();
}

bool isTopmost(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QColor paletteColour(int number)
{
    static const QColor palette[16] = {
        {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    return palette[(number % 16 + 16) % 16];
}

void cycleColour(QLabel *label, int first, int second, int third)
{
    bool ok = false;
    double tag = label->property("Tag").toString().trimmed().toDouble(&ok);
    if (!ok)
        tag = 0; // an empty or non-numeric Tag reads as 0
    const int next = tag == first ? second : (tag == second ? third : first);
    label->setProperty("Tag", QString::number(next));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, paletteColour(next));
    label->setPalette(palette);
}

} // namespace platform::ui
