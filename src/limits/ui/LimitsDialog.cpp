#include "limits/ui/LimitsDialog.h"

#include "config/Output.h"
#include "limits/LimitsDialogCommands.h"
#include "limits/LimitsEditorFiles.h"
#include "limits/MountPosition.h"
#include "platform/ui/DialogSupport.h"
#include "platform/ui/WidgetPlacement.h"
#include "state/Context.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vantrel {

namespace {

QPointF atTwips(double x, double y) { return QPointF(x / 15.0, y / 15.0); }

// A pointer position in the window, in twips.
QPoint twipsOf(QPoint pixels) { return pixels * 15; }

QFrame* bar(QWidget* parent, const char* name, QColor colour) {
    auto* frame = place<QFrame>(parent, twips(0, 300, LimitsEditorFields::kBarWidth, 4500), name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    frame->setCursor(Qt::SizeHorCursor);
    return frame;
}

QLabel* borderedLabel(QWidget* parent, QRect where, const char* name) {
    QLabel* l = label(parent, where, name, "");
    l->setFrameShape(QFrame::Box);
    return l;
}

}  // namespace

LimitsDialog::LimitsDialog(Context& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName("frmLimits");
    setWindowTitle("Set Horizon Limits");
    setFixedSize(kClientWidth, kClientHeight);
    runGuarded(ctx_, [this] { opened_ = limitsEditorOpened(ctx_); });
    buildControls();
    bindFields();
    showMarkers();
}

// A window deleted without being closed (a failed opening) leaves no edits either.
LimitsDialog::~LimitsDialog() { limitsEditorClosed(ctx_); }

void LimitsDialog::closeEvent(QCloseEvent* event) {
    runGuarded(ctx_, [this] { limitsEditorClosed(ctx_); });
    QDialog::closeEvent(event);
}

void LimitsDialog::buildControls() {
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(9.75);
    const std::pair<int, const char*> azimuthCaptions[] = {
        {180, "N"}, {2880, "E"}, {5580, "S"}, {8280, "W"}, {10920, "N"}};
    int n = 0;
    for (auto [x, text] : azimuthCaptions) {
        const std::string name = "lblAzimuth" + std::to_string(n++);
        QLabel* caption = label(this, twips(x, 0, 255, 285), name.c_str(), text, Qt::AlignCenter);
        caption->setFont(captionFont);
    }
    const std::pair<int, const char*> altitudeCaptions[] = {{240, "90"},  {900, "75"},  {1680, "60"},
                                                            {2460, "45"}, {3180, "30"}, {3900, "15"}};
    for (auto [y, text] : altitudeCaptions) {
        const std::string name = std::string("lblAltitude") + text;
        label(this, twips(0, y, 270, 195), name.c_str(), text, Qt::AlignRight | Qt::AlignVCenter);
    }

    lblStatus = borderedLabel(this, twips(300, 4980, 4935, 255), "lblStatus");
    lblClick = borderedLabel(this, twips(5280, 4980, 1935, 255), "lblClick");
    cmdClear = button(this, twips(7380, 4920, 1095, 375), "cmdClear");
    cmdClear->setText("Clear");
    cmdCancel = button(this, twips(8580, 4920, 1095, 375), "cmdCancel");
    cmdCancel->setText("Cancel");
    cmdDone = button(this, twips(9840, 4920, 1095, 375), "cmdDone");
    cmdDone->setText("Done");

    // The file and mount commands sit in the caption strip, between the azimuth captions.
    QFont small = font();
    small.setPointSizeF(7.5);
    cmdImport = button(this, twips(3300, 15, 1035, 270), "cmdImport", "Read a horizon file into the chart");
    cmdImport->setText("Import...");
    cmdExport = button(this, twips(4425, 15, 1035, 270), "cmdExport", "Write the chart's horizon to a file");
    cmdExport->setText("Export...");
    cmdAddMount = button(this, twips(6000, 15, 2100, 270), "cmdAddMount",
                         "Connect, read where the telescope points and add a point there");
    cmdAddMount->setText("Add mount position");
    for (QPushButton* b : {cmdImport, cmdExport, cmdAddMount}) b->setFont(small);

    frmazLowLimit = bar(this, "frmazLowLimit", QColor(255, 255, 192));
    frmazHighLimit = bar(this, "frmazHighLimit", QColor(192, 255, 255));
    for (QWidget* w : {static_cast<QWidget*>(frmazLowLimit), static_cast<QWidget*>(frmazHighLimit)})
        w->installEventFilter(this);
    // The window sees the keys before its controls.
    for (QWidget* w : {cmdClear, cmdCancel, cmdDone, cmdImport, cmdExport, cmdAddMount}) w->installEventFilter(this);

    connect(cmdClear, &QPushButton::clicked, this, guardedHandler(ctx_, clearClicked));
    connect(cmdCancel, &QPushButton::clicked, this, guardedHandler(ctx_, limitsCancelClicked));
    connect(cmdDone, &QPushButton::clicked, this, guardedHandler(ctx_, limitsDoneClicked));
    connect(cmdImport, &QPushButton::clicked, this, guardedHandler(ctx_, importHorizonClicked));
    connect(cmdExport, &QPushButton::clicked, this, guardedHandler(ctx_, exportHorizonClicked));
    connect(cmdAddMount, &QPushButton::clicked, this, guardedHandler(ctx_, addMountPositionClicked));
}

void LimitsDialog::bindFields() {
    LimitsEditorFields& f = ctx_.limitsEditor;
    bindText(lblStatus, f.lblStatus);
    bindText(lblClick, f.lblClick);
    auto follow = [this](auto& field, auto show) {
        show();
        auto id = field.listen(show);
        connect(this, &QObject::destroyed, [&field, id] { field.unlisten(id); });
    };
    follow(f.lowBarLeft, [this, &f] { frmazLowLimit->move(px(f.lowBarLeft.get()), px(300)); });
    follow(f.highBarLeft, [this, &f] { frmazHighLimit->move(px(f.highBarLeft.get()), px(300)); });
    // The shading and the lines are painted.
    for (IntField* shade : {&f.lowShadeWidth, &f.highShadeLeft, &f.highShadeWidth})
        follow(*shade, [this] { update(); });
    follow(f.lines, [this] { update(); });
    follow(f.markers, [this] { showMarkers(); });
}

QLabel* LimitsDialog::marker(int number) const {
    auto it = markers_.find(number);
    return it == markers_.end() ? nullptr : it->second;
}

void LimitsDialog::showMarkers() {
    const std::vector<ChartMarker>& wanted = ctx_.limitsEditor.markers.get();
    for (auto it = markers_.begin(); it != markers_.end();) {
        const bool kept =
            std::any_of(wanted.begin(), wanted.end(), [&](const ChartMarker& m) { return m.number == it->first; });
        if (kept) {
            ++it;
        } else {
            delete it->second;
            it = markers_.erase(it);
        }
    }
    for (const ChartMarker& m : wanted) {
        QLabel*& widget = markers_[m.number];
        if (!widget) {
            const std::string name = "lblMasterPoint" + std::to_string(m.number);
            widget =
                label(this, twips(0, 0, ChartMarker::kWidth, ChartMarker::kHeight), name.c_str(), "", Qt::AlignCenter);
            widget->setStyleSheet("background-color: rgb(255, 0, 0); color: white;");
            QFont small = widget->font();
            small.setPointSizeF(7);
            widget->setFont(small);
            widget->setCursor(Qt::PointingHandCursor);
            widget->installEventFilter(this);
            widget->show();
        }
        widget->setText(QString::fromStdString(m.text));
        widget->move(px(m.left), px(m.top));
        widget->raise();
    }
}

void LimitsDialog::paintEvent(QPaintEvent*) {
    const LimitsEditorFields& f = ctx_.limitsEditor;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(212, 212, 212));

    // The drawing surface's red lines, then what lies above them.
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    for (const ChartLine& line : f.lines.get()) painter.drawLine(atTwips(line.x1, line.y1), atTwips(line.x2, line.y2));

    const QColor shading(192, 192, 192);
    painter.fillRect(QRectF(atTwips(300, 300), atTwips(300 + f.lowShadeWidth.get(), 4800)), shading);
    painter.fillRect(
        QRectF(atTwips(f.highShadeLeft.get(), 300), atTwips(f.highShadeLeft.get() + f.highShadeWidth.get(), 4800)),
        shading);

    QPen solid(Qt::black, 1);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(solid);
    for (int x : {300, 11100, 3000, 5700, 8400}) painter.drawLine(atTwips(x, 300), atTwips(x, 4800));
    for (int y : {300, 4800, 2550}) painter.drawLine(atTwips(300, y), atTwips(11100, y));
    painter.setPen(dotted);
    for (int y : {1050, 1800, 3300, 4050}) painter.drawLine(atTwips(300, y), atTwips(11100, y));
}

void LimitsDialog::mousePressEvent(QMouseEvent* event) {
    const MouseButton button = event->button() == Qt::LeftButton    ? MouseButton::Left
                               : event->button() == Qt::RightButton ? MouseButton::Right
                                                                    : MouseButton::Other;
    const QPoint at = twipsOf(event->position().toPoint());
    runGuarded(ctx_, [&] { chartPressed(ctx_, button, at.x(), at.y()); });
}

bool LimitsDialog::keypadKey(QKeyEvent* event) {
    if (!(event->modifiers() & Qt::KeypadModifier)) return false;
    if (event->key() != Qt::Key_Plus && event->key() != Qt::Key_Minus) return false;
    const bool shiftAlone = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    const KeypadKey key = event->key() == Qt::Key_Plus ? KeypadKey::Plus : KeypadKey::Minus;
    runGuarded(ctx_, [&] { keypadPressed(ctx_, key, shiftAlone); });
    return true;
}

void LimitsDialog::keyPressEvent(QKeyEvent* event) {
    if (keypadKey(event)) return;
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if (escapePresses(event, cmdCancel)) return;
    if (plain == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        cmdDone->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool LimitsDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (keypadKey(key)) return true;
        // Enter and Escape belong to the window, whichever button has focus.
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            keyPressEvent(key);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && widget) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint inside = twipsOf(mouse->position().toPoint());
        if (widget == frmazLowLimit || widget == frmazHighLimit) {
            const LimitBar which = widget == frmazLowLimit ? LimitBar::Low : LimitBar::High;
            runGuarded(ctx_, [&] { barPressed(ctx_, which, inside.x()); });
            return true;
        }
        for (const auto& [number, label] : markers_) {
            if (label != widget) continue;
            const bool shiftAlone = mouse->modifiers() == Qt::ShiftModifier;
            const int n = number;
            runGuarded(ctx_, [&] { markerPressed(ctx_, n, inside.x(), inside.y(), shiftAlone); });
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove && widget && ctx_.limitsEditor.drag != LimitsEditorFields::Drag::None) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = twipsOf(widget->mapTo(this, mouse->position().toPoint()));
        runGuarded(ctx_, [&] { dragMoved(ctx_, at.x(), at.y()); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && widget &&
        ctx_.limitsEditor.drag != LimitsEditorFields::Drag::None) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = twipsOf(widget->mapTo(this, mouse->position().toPoint()));
        runGuarded(ctx_, [&] { dropped(ctx_, at.x(), at.y()); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vantrel
