#include "model/ui/ModelWindow.h"

#include "config/Output.h"
#include "model/LiveModel.h"
#include "model/ModelView.h"
#include "model/ModelWindowCommands.h"
#include "model/ResidualMap.h"
#include "model/SuggestCommands.h"
#include "model/ui/ResidualChart.h"
#include "model/ui/ResidualMapCanvas.h"
#include "platform/DomeProjection.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/WindowPlacer.h"
#include "state/Context.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

namespace vantrel {

namespace {

constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 720;
constexpr int kLeftColumnWidth = 250;
constexpr int kLeftColumnLeastWidth = 180;
constexpr int kGroupSpacing = 18;
constexpr int kRowSpacing = 6;
// At the window's least width.
constexpr int kButtonRows = 2;
constexpr int kLeastTermsShown = 4;
// Less room than this beside a neighbour is not taken: the table, the map
// and the plots need it.
constexpr QSize kLeastRoom(780, 450);

// Controls that stay side by side when the buttons wrap.
QWidget* group(QWidget* parent, std::initializer_list<QWidget*> controls) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) row->addWidget(control);
    return box;
}

QTableWidgetItem* cell(const std::string& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

ModelWindow::ModelWindow(Context& ctx, model::LiveModel& model, QWidget* parent, const QWidget* neighbour)
    : QWidget(parent, Qt::Window), ctx_(ctx), model_(model) {
    setObjectName("frmModel");
    setWindowTitle("Pointing model - Vantrel II");
    // The program ends with the main window, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    lblProblem = new QLabel(this);
    lblProblem->setObjectName("lblProblem");
    lblProblem->setWordWrap(true);

    tblTerms = new QTableWidget(0, 3, this);
    tblTerms->setObjectName("tblTerms");
    const QString arcsec(QChar(0x2033));
    tblTerms->setHorizontalHeaderLabels({"Term", "Value " + arcsec, QString(QChar(0x03C3)) + " " + arcsec});
    tblTerms->verticalHeader()->hide();
    tblTerms->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblTerms->setSelectionMode(QAbstractItemView::NoSelection);
    tblTerms->setFocusPolicy(Qt::NoFocus);
    const int rowHeight = tblTerms->fontMetrics().height() + 6;
    tblTerms->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Room for every term there is, the report's words taking the rest; in a
    // small window the table scrolls, showing a few terms at least.
    const int tableTop = tblTerms->horizontalHeader()->sizeHint().height() + 2 * tblTerms->frameWidth();
    tblTerms->setMaximumHeight(tableTop + model::kTermCount * rowHeight);
    tblTerms->setMinimumHeight(tableTop + kLeastTermsShown * rowHeight);
    notes = new QPlainTextEdit(this);
    notes->setObjectName("txtNotes");
    notes->setReadOnly(true);

    map = new ResidualMapCanvas(this);
    chartHourAngle = new ResidualChart(ResidualChart::Against::HourAngle, this);
    chartDeclination = new ResidualChart(ResidualChart::Against::Declination, this);

    showBefore = new QRadioButton("Before the fit", this);
    showBefore->setObjectName("optBefore");
    showAfter = new QRadioButton("After the fit", this);
    showAfter->setObjectName("optAfter");
    showAfter->setChecked(true);
    auto* shown = new QButtonGroup(this);
    shown->addButton(showBefore);
    shown->addButton(showAfter);
    cmdSaveReport = new QPushButton("Save report...", this);
    cmdSaveReport->setObjectName("cmdSaveReport");
    cmdSaveImage = new QPushButton("Save image...", this);
    cmdSaveImage->setObjectName("cmdSaveImage");
    cmdExportTpoint = new QPushButton("Export TPOINT...", this);
    cmdExportTpoint->setObjectName("cmdExportTpoint");
    cmdSuggest = new QPushButton("Suggest points...", this);
    cmdSuggest->setObjectName("cmdSuggest");
    cmdUseSuggested = new QPushButton("Use them", this);
    cmdUseSuggested->setObjectName("cmdUseSuggested");
    cmdSaveSuggested = new QPushButton("Save to file...", this);
    cmdSaveSuggested->setObjectName("cmdSaveSuggested");
    cmdUseForPointing = new QPushButton("Use for pointing", this);
    cmdUseForPointing->setObjectName("cmdUseForPointing");
    cmdStopUsing = new QPushButton("Stop using", this);
    cmdStopUsing->setObjectName("cmdStopUsing");
    cmdCheckPointing = new QPushButton("Check pointing...", this);
    cmdCheckPointing->setObjectName("cmdCheckPointing");
    lblModelInUse = new QLabel(this);
    lblModelInUse->setObjectName("lblModelInUse");
    lblModelInUse->hide();
    lblCheck = new QLabel(this);
    lblCheck->setObjectName("lblCheck");
    lblCheck->setWordWrap(true);
    lblCheck->hide();
    lblSuggestion = new QLabel(this);
    lblSuggestion->setObjectName("lblSuggestion");
    lblSuggestion->setWordWrap(true);
    lblSuggestion->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(tblTerms, 3);
    left->addWidget(notes, 1);
    left->addWidget(lblSuggestion);
    auto* leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setMinimumWidth(kLeftColumnLeastWidth);
    leftColumn->setMaximumWidth(kLeftColumnWidth);
    auto* plots = new QVBoxLayout;
    plots->addWidget(chartHourAngle);
    plots->addWidget(chartDeclination);
    auto* middle = new QHBoxLayout;
    middle->addWidget(leftColumn, 2);
    middle->addWidget(map, 5);
    middle->addLayout(plots, 4);
    // The buttons wrap into two rows when the window is narrow, each group
    // kept together; the model in use and the check's words below them.
    auto* buttons = new FlowLayout(kButtonRows, kGroupSpacing, kRowSpacing);
    buttons->addWidget(group(this, {cmdUseForPointing, cmdStopUsing}));
    buttons->addWidget(group(this, {cmdCheckPointing}));
    buttons->addWidget(group(this, {showBefore, showAfter}));
    buttons->addWidget(group(this, {cmdSuggest, cmdUseSuggested, cmdSaveSuggested}));
    buttons->addWidget(group(this, {cmdSaveReport, cmdSaveImage, cmdExportTpoint}));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lblProblem);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    auto* pointing = new QHBoxLayout;
    pointing->addWidget(lblModelInUse);
    pointing->addSpacing(kGroupSpacing);
    pointing->addWidget(lblCheck, 1);
    layout->addLayout(pointing);

    connect(showAfter, &QRadioButton::toggled, this, [this] { showResiduals(); });
    connect(map, &ResidualMapCanvas::pointPicked, this, &ModelWindow::pointPicked);
    connect(chartHourAngle, &ResidualChart::pointPicked, this, &ModelWindow::pointPicked);
    connect(chartDeclination, &ResidualChart::pointPicked, this, &ModelWindow::pointPicked);
    connect(cmdSaveReport, &QPushButton::clicked, this,
            [this] { runGuarded(ctx_, [this] { saveModelReport(ctx_, model_); }); });
    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        runGuarded(ctx_, [this] {
            saveModelImage(ctx_, [this](const std::string& path) { return writePngFile(grab().toImage(), path); });
        });
    });
    connect(cmdExportTpoint, &QPushButton::clicked, this,
            [this] { runGuarded(ctx_, [this] { exportModelTpoint(ctx_, model_); }); });
    connect(cmdSuggest, &QPushButton::clicked, this, &ModelWindow::suggest);
    connect(cmdUseSuggested, &QPushButton::clicked, this,
            [this] { runGuarded(ctx_, [this] { useSuggestedPoints(ctx_, suggested_.lines); }); });
    connect(cmdSaveSuggested, &QPushButton::clicked, this,
            [this] { runGuarded(ctx_, [this] { saveSuggestedPoints(ctx_, suggested_.lines); }); });
    connect(cmdUseForPointing, &QPushButton::clicked, this, [this] {
        runGuarded(ctx_, [this] { useModelForPointing(ctx_); });
        showPointing();
    });
    connect(cmdStopUsing, &QPushButton::clicked, this, [this] {
        runGuarded(ctx_, [this] { stopUsingModelForPointing(ctx_); });
        showPointing();
    });
    connect(cmdCheckPointing, &QPushButton::clicked, this, &ModelWindow::checkPointingClicked);

    tick_ = new QTimer(this);
    connect(tick_, &QTimer::timeout, this, &ModelWindow::refresh);
    tick_->start(kRefreshMilliseconds);

    placer_ = new WindowPlacer(this, storedPlace(ctx_.store, kModelWindowKeys));
    placer_->place({kDefaultWidth, kDefaultHeight}, {neighbour, parentWidget()}, kLeastRoom);
    refresh();
}

ModelWindow::~ModelWindow() { placer_->finish(); }

void ModelWindow::closeEvent(QCloseEvent* event) {
    placer_->saveNow();
    // When the program ends, Qt closes every window: the window stays
    // recorded as open, to be shown at the next start.
    if (!ctx_.state.closing) runGuarded(ctx_, [this] { modelWindowClosed(ctx_); });
    event->accept();
}

void ModelWindow::refresh() {
    model_.refresh();
    if (model_.generation() != shownGeneration_) showFit();
    // A run may have begun or ended since the last look.
    enableSuggestionButtons();
    // A model put in use or a check made from the command line shows too.
    showPointing();
}

void ModelWindow::showFit() {
    shownGeneration_ = model_.generation();
    const model::ModelAnalysis& analysis = model_.analysis();
    const std::string problem = model_.problem();
    lblProblem->setText(QString::fromStdString(problem));
    lblProblem->setVisible(!problem.empty());

    const std::vector<model::TermRow> rows = model::termRows(analysis);
    tblTerms->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const model::TermRow& row = rows[static_cast<std::size_t>(r)];
        tblTerms->setItem(r, 0, cell(row.name, Qt::AlignLeft));
        tblTerms->setItem(r, 1, cell(row.value, Qt::AlignRight));
        tblTerms->setItem(r, 2, cell(row.sigma, Qt::AlignRight));
    }
    notes->setPlainText(QString::fromStdString(model::reportNotes(analysis)));

    // Picks made for another fit could sit on the points just recorded.
    showSuggestions({});
    showAfter->setEnabled(model_.hasFit());
    cmdSaveReport->setEnabled(model_.hasFit());
    cmdExportTpoint->setEnabled(model_.hasPoints());
    cmdSuggest->setEnabled(model_.hasFit());
    cmdUseForPointing->setEnabled(model_.hasFit());
    showResiduals();
}

void ModelWindow::showResiduals() {
    const model::ModelAnalysis& analysis = model_.analysis();
    const auto points = model::residualPoints(analysis, model_.excluded(), showAfter->isChecked());
    map->setArrows(residualArrows(analysis, points));
    chartHourAngle->setPoints(points);
    chartDeclination->setPoints(points);
}

void ModelWindow::pointPicked(std::size_t sample) {
    runGuarded(ctx_, [this, sample] { model_.toggle(sample); });
    refresh();
}

void ModelWindow::suggest() {
    std::optional<SuggestedList> list;
    runGuarded(ctx_, [&] { list = suggestModelPoints(ctx_, model_); });
    // A cancelled question keeps the picks shown.
    if (list) showSuggestions(std::move(*list));
}

void ModelWindow::showSuggestions(SuggestedList list) {
    suggested_ = std::move(list);
    std::vector<DiskPosition> places;
    places.reserve(suggested_.points.size());
    for (const model::SuggestedPoint& p : suggested_.points) places.push_back(project(p.azimuthDeg, p.altitudeDeg));
    map->setSuggestions(std::move(places));
    lblSuggestion->setText(QString::fromStdString(suggested_.prediction));
    lblSuggestion->setVisible(!suggested_.prediction.empty());
    enableSuggestionButtons();
}

void ModelWindow::showPointing() {
    const std::optional<ModelInUseFigures> inUse = figuresInUse(ctx_);
    const QString text = inUse ? QString::fromStdString(modelInUseText(*inUse)) : QString();
    lblModelInUse->setText(text);
    lblModelInUse->setVisible(!text.isEmpty());
    cmdStopUsing->setEnabled(inUse.has_value());
    if (checking_) return;
    if (lastCheck_.refresh(ctx_, inUse ? std::optional(inUse->rmsArcsec) : std::nullopt)) showCheck();
}

void ModelWindow::showCheck() {
    const std::optional<CheckResult>& check = lastCheck_.result();
    const QString summary = check ? QString::fromStdString(check->summary) : QString();
    lblCheck->setText(summary);
    lblCheck->setVisible(!summary.isEmpty());
    std::vector<CheckMark> marks;
    if (check)
        for (const CheckedPoint& p : check->points) marks.push_back({project(p.azDeg, p.altDeg), p.errorArcsec});
    map->setCheckMarks(std::move(marks));
}

void ModelWindow::checkPointingClicked() {
    // The check processes events: this window may be closed under it.
    QPointer<ModelWindow> alive(this);
    Context& ctx = ctx_;
    std::optional<CheckResult> result;
    checking_ = true;
    runGuarded(ctx, [&] { result = checkPointingFromWindow(ctx); });
    if (!alive) return;
    checking_ = false;
    if (result) {
        const std::optional<ModelInUseFigures> inUse = figuresInUse(ctx_);
        lastCheck_.take(ctx_, std::move(*result), inUse ? std::optional(inUse->rmsArcsec) : std::nullopt);
        showCheck();
    }
    showPointing();
}

void ModelWindow::enableSuggestionButtons() {
    cmdUseSuggested->setEnabled(!suggested_.lines.empty() && !ctx_.state.busy);
    cmdSaveSuggested->setEnabled(!suggested_.lines.empty());
}

}  // namespace vantrel
