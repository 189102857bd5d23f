#include "sky/ui/SkyViewWindow.h"

#include "config/Output.h"
#include "model/LiveModel.h"
#include "model/ModelWindowCommands.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/WindowPlacer.h"
#include "sky/RunSummary.h"
#include "sky/SkyPicture.h"
#include "sky/SkyViewPlacement.h"
#include "sky/SkyViewWindowCommands.h"
#include "sky/ui/SkyCanvas.h"
#include "state/Context.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int kDefaultWidth = 600;
constexpr int kDefaultHeight = 700;

}  // namespace

SkyViewWindow::SkyViewWindow(Context& ctx, model::LiveModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), model_(model) {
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
    lblModelInUse = new QLabel(this);
    lblModelInUse->setObjectName("lblModelInUse");
    lblModelInUse->hide();
    barProgress = new QProgressBar(this);
    barProgress->setObjectName("barProgress");
    barProgress->setRange(0, 100);
    cmdSaveImage = new QPushButton("Save image...", this);
    cmdSaveImage->setObjectName("cmdSaveImage");

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(barProgress, 1);
    // Beside the bar, so that the picture keeps its size when it shows.
    bottom->addWidget(lblModelInUse);
    bottom->addWidget(cmdSaveImage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(canvas, 1);
    layout->addWidget(lblProgress);
    layout->addLayout(bottom);

    pointsListener_ = ctx_.points.changed.add([this] { pictureStale_ = true; });
    progressListener_ = ctx_.state.progress.changed.add([this] { pictureStale_ = true; });

    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        runGuarded(ctx_, [this] {
            saveSkyImage(ctx_, [this](const std::string& path) { return writePngFile(canvas->picture(), path); });
        });
    });

    tick_ = new QTimer(this);
    connect(tick_, &QTimer::timeout, this, &SkyViewWindow::refresh);
    tick_->start(kRefreshMilliseconds);

    placer_ = new WindowPlacer(this, storedPlace(ctx_.store, kSkyViewKeys));
    placer_->place({kDefaultWidth, kDefaultHeight}, {parentWidget()});
    refresh();
}

SkyViewWindow::~SkyViewWindow() {
    // The fields outlive the window.
    ctx_.points.changed.remove(pointsListener_);
    ctx_.state.progress.changed.remove(progressListener_);
    placer_->finish();
}

void SkyViewWindow::closeEvent(QCloseEvent* event) {
    placer_->saveNow();
    // When the program ends, Qt closes every window: the view stays
    // recorded as open, to be shown at the next start.
    if (!ctx_.state.closing) runGuarded(ctx_, [this] { skyViewClosed(ctx_); });
    event->accept();
}

void SkyViewWindow::refresh() {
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
    model_.refresh();
    RunSummary summary = summarizeRun(ctx_, ctx_.seams.clock.now());
    summary.modelRms = model_.rmsAfter();
    const QString line = QString::fromStdString(progressLine(summary));
    if (lblProgress->text() != line) lblProgress->setText(line);
    barProgress->setValue(progressPercent(summary));
    // Read at each look: `vantrel2 --use-model` may change it from a shell.
    const std::optional<ModelInUseFigures> inUse = figuresInUse(ctx_);
    const QString inUseText = inUse ? QString::fromStdString(modelInUseText(*inUse)) : QString();
    lblModelInUse->setText(inUseText);
    lblModelInUse->setVisible(!inUseText.isEmpty());
}

}  // namespace vantrel
