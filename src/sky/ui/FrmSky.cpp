#include "sky/ui/FrmSky.h"

#include "config/Output.h"
#include "sky/RunSummary.h"
#include "sky/SkyPicture.h"
#include "sky/SkyViewCommands.h"
#include "sky/ui/SkyCanvas.h"
#include "state/Context.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int kDefaultWidth = 600;
constexpr int kDefaultHeight = 700;
constexpr int kGeometrySaveDelayMilliseconds = 1000;

bool writePng(const QImage& image, const std::string& path) {
    // Written beside and renamed over, so a failure never leaves half a file.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

FrmSky::FrmSky(Context& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName("frmSky");
    setWindowTitle("Sky view - Vantrel II");
    // The program ends with the main window, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    canvas = new SkyCanvas(ctx_, this);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName("lblProgress");
    lblProgress->setWordWrap(true);
    // Room for two lines from the start, so that the picture does not jump
    // when the line wraps.
    lblProgress->setMinimumHeight(2 * lblProgress->fontMetrics().lineSpacing());
    lblProgress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    barProgress = new QProgressBar(this);
    barProgress->setObjectName("barProgress");
    barProgress->setRange(0, 100);
    cmdSaveImage = new QPushButton("Save image...", this);
    cmdSaveImage->setObjectName("cmdSaveImage");

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(barProgress, 1);
    bottom->addWidget(cmdSaveImage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(canvas, 1);
    layout->addWidget(lblProgress);
    layout->addLayout(bottom);

    pointsListener_ = ctx_.myPoints.changed.add([this] { pictureStale_ = true; });
    progressListener_ = ctx_.state.progress.changed.add([this] { pictureStale_ = true; });

    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        runGuarded(ctx_, [this] {
            saveSkyImage(ctx_, [this](const std::string& path) { return writePng(canvas->picture(), path); });
        });
    });
    connect(new QShortcut(QKeySequence("Ctrl+K"), this), &QShortcut::activated, this,
            [this] { runGuarded(ctx_, [this] { toggleSkyView(ctx_); }); });

    tick_ = new QTimer(this);
    connect(tick_, &QTimer::timeout, this, &FrmSky::refresh);
    tick_->start(kRefreshMilliseconds);
    geometrySave_ = new QTimer(this);
    geometrySave_->setSingleShot(true);
    connect(geometrySave_, &QTimer::timeout, this, &FrmSky::saveGeometryNow);

    placeAsStored();
    refresh();
}

FrmSky::~FrmSky() {
    // The fields outlive the window.
    ctx_.myPoints.changed.remove(pointsListener_);
    ctx_.state.progress.changed.remove(progressListener_);
    if (geometrySave_->isActive()) saveGeometryNow();
}

void FrmSky::placeAsStored() {
    storedGeometry_ = loadSkyViewPlacement(ctx_.store).geometry;
    if (!storedGeometry_) {
        resize(kDefaultWidth, kDefaultHeight);
        placeBesideMainWindow();
        return;
    }
    const WindowGeometry& g = *storedGeometry_;
    // Placed as it is saved, without the frame, so that it does not creep.
    // A place on a screen that is no longer there is not used.
    const QRect place(g.left, g.top, g.width, g.height);
    if (QGuiApplication::screenAt(place.center()))
        setGeometry(place);
    else
        resize(g.width, g.height);
}

void FrmSky::placeBesideMainWindow() {
    const QWidget* main = parentWidget();
    if (!main || !main->isVisible()) return;
    const QRect mainFrame = main->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(mainFrame.center());
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // This window's frame is not known before it is shown: take the main window's.
    const QSize frame = mainFrame.size() - main->geometry().size();
    const auto place = skyViewPlaceBeside({mainFrame.x(), mainFrame.y(), mainFrame.width(), mainFrame.height()},
                                          {room.x(), room.y(), room.width(), room.height()},
                                          kDefaultWidth + frame.width(), kDefaultHeight + frame.height());
    if (!place) return;
    move(place->left, place->top);
    resize(place->width - frame.width(), place->height - frame.height());
}

WindowGeometry FrmSky::currentGeometry() const {
    const QRect g = geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void FrmSky::saveGeometrySoon() {
    if (isVisible()) geometrySave_->start(kGeometrySaveDelayMilliseconds);
}

void FrmSky::saveGeometryNow() {
    geometrySave_->stop();
    const WindowGeometry now = currentGeometry();
    if (storedGeometry_ == now) return;
    saveSkyViewGeometry(ctx_.store, now);
    storedGeometry_ = now;
}

void FrmSky::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    saveGeometrySoon();
}

void FrmSky::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    saveGeometrySoon();
}

void FrmSky::closeEvent(QCloseEvent* event) {
    saveGeometryNow();
    // When the program ends, Qt closes every window: the view stays
    // recorded as open, to be shown at the next start.
    if (!ctx_.state.closing) runGuarded(ctx_, [this] { skyViewClosed(ctx_); });
    event->accept();
}

void FrmSky::refresh() {
    canvas->setDevicePositions(ctx_.observatory.positions());
    auto outline = horizonOutline(ctx_.limits);
    auto sectors = excludedAzimuths(ctx_.limits);
    if (outline != shownOutline_ || sectors != shownSectors_) {
        shownOutline_ = std::move(outline);
        shownSectors_ = std::move(sectors);
        pictureStale_ = true;
    }
    if (pictureStale_) {
        pictureStale_ = false;
        canvas->update();
    }
    const RunSummary summary = summarizeRun(ctx_, ctx_.seams.clock.now());
    const QString line = QString::fromStdString(progressLine(summary));
    if (lblProgress->text() != line) lblProgress->setText(line);
    barProgress->setValue(progressPercent(summary));
}

}  // namespace vantrel
