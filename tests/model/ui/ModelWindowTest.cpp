// The pointing-model window on the offscreen platform, as a user meets it:
// opened with Ctrl+M or the View menu on a model file in the data folder, a
// click on a point's pixel in the map or a plot leaving it out of the fit,
// the buttons, suggested points, no model file at all, a run adding points
// while it is open, the model put in use and stopped, and the pointing check.
#include "app/ModelCommands.h"
#include "app/ui/Program.h"
#include "config/StoreKeys.h"
#include "model/ModelExclusions.h"
#include "model/ModelInUse.h"
#include "model/PointingCheck.h"
#include "model/ui/ModelWindow.h"
#include "model/ui/ResidualChart.h"
#include "model/ui/ResidualMapCanvas.h"
#include "platform/SettingsStore.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "sky/ui/SkyViewWindow.h"
#include "state/Context.h"
#include "support/ModelFiles.h"
#include "support/ProgramFixture.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace vantrel {
namespace {

using test::str;
using ::testing::HasSubstr;

void deleteClosedWindows() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ModelWindowTest : public test::ProgramFixture {
protected:
    void TearDown() override {
        for (const auto& text : modal.messages) ADD_FAILURE() << "unexpected message box: " << text;
    }

    std::string modelPath() { return data / "Vantrel/Simulator/model.csv"; }
    void writeModel(const test::MadeUpModel& m) {
        std::filesystem::create_directories(data / "Vantrel/Simulator");
        test::writeAll(modelPath(), test::madeUpModelFile(m));
    }
    void start() {
        program.start();
        QApplication::processEvents();
    }
    ModelWindow* view() { return program.mainWindow().findChild<ModelWindow*>("frmModel"); }
    ModelWindow* openFromMenu() {
        program.mainWindow().view_model->trigger();
        QApplication::processEvents();
        return view();
    }
    // Shortcuts reach only the active window.
    static void pressCtrlM(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
        deleteClosedWindows();
    }

    // The table as the report's lines: "IH 120.31 0.52".
    static std::string tableText(const ModelWindow* v) {
        std::string text;
        for (int r = 0; r < v->tblTerms->rowCount(); ++r)
            text += str(v->tblTerms->item(r, 0)->text()) + " " + str(v->tblTerms->item(r, 1)->text()) + " " +
                    str(v->tblTerms->item(r, 2)->text()) + "\n";
        return text;
    }
    // What `vantrel2 --analyse` prints for the model file now.
    std::string analyseReport() {
        std::ostringstream out, err;
        ModelRequest request;
        EXPECT_EQ(analyseCommand(config.path(), request, out, err), 0) << err.str();
        return out.str();
    }
    std::string storedExclusions() {
        const std::string path = model::exclusionsPath(modelPath());
        return std::filesystem::exists(path) ? test::readAll(path) : "<none>";
    }
    static void click(QWidget* widget, QPointF at) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
};

TEST_F(ModelWindowTest, CtrlMShowsTheFitOfTheModelFileAsTheCommandLineReportsIt) {
    writeModel({.points = 40, .wild = 7});
    start();
    pressCtrlM(&program.mainWindow());
    ModelWindow* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(program.mainWindow().view_model->isChecked());

    const std::string report = analyseReport();
    ASSERT_THAT(report, ::testing::StartsWith("IH 1"));
    EXPECT_EQ(tableText(v) + str(v->notes->toPlainText()), report);
    EXPECT_THAT(report, HasSubstr("Outlier: point 8 "));
    EXPECT_FALSE(v->lblProblem->isVisible());
    EXPECT_TRUE(v->cmdSaveReport->isEnabled());

    pressCtrlM(v);
    EXPECT_EQ(view(), nullptr);
    EXPECT_FALSE(program.mainWindow().view_model->isChecked());
    EXPECT_EQ(SettingsStore(config.path()).get(kApplication, "ModelView", "windowOpen", ""), "0");
}

// The outlier, red, clicked in the map: left out, drawn hollow and grey, the
// fit redone and the exclusion stored where --analyse finds it; clicked again
// it is back.
TEST_F(ModelWindowTest, AClickOnAPointInTheMapLeavesItOutOfTheFitAndAnotherTakesItBack) {
    writeModel({.points = 40, .wild = 7});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    const std::string table = tableText(v);
    const auto at = v->map->pixelOf(7);
    ASSERT_TRUE(at.has_value());
    auto colourThere = [&] { return v->map->grab().toImage().pixelColor(at->toPoint()); };
    EXPECT_GT(colourThere().red(), 180);
    EXPECT_LT(colourThere().green(), 100);

    click(v->map, *at);
    EXPECT_EQ(storedExclusions(), "2026-12-15T03:00:07,/images/MAP.8.FIT\r\n");
    EXPECT_NE(tableText(v), table);
    EXPECT_THAT(str(v->notes->toPlainText()), HasSubstr("Points 39 fitted, excluded 8\n"));
    EXPECT_EQ(tableText(v) + str(v->notes->toPlainText()), analyseReport());
    EXPECT_LT(colourThere().red(), 180);

    click(v->map, *at);
    EXPECT_EQ(storedExclusions(), "<none>");
    EXPECT_EQ(tableText(v), table);
}

// A bad solve the fit left out by itself: hollow orange, named in the notes;
// a click takes it back into the fit for good, where --analyse sees it too.
TEST_F(ModelWindowTest, APointTheFitLeftOutIsDrawnApartAndAClickTakesItBack) {
    writeModel({.points = 40, .wild = 7, .wildWest = 300});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_THAT(str(v->notes->toPlainText()), HasSubstr("Left out automatically: point 8 (line 9, image "));
    EXPECT_THAT(str(v->notes->toPlainText()), HasSubstr("Points 39 fitted\n"));
    const auto at = v->map->pixelOf(7);
    ASSERT_TRUE(at.has_value());
    // Whether some pixel of the point's ring (within its radius and pen) is so.
    auto drawnAs = [&](const std::function<bool(const QColor&)>& colour) {
        const QImage picture = v->map->grab().toImage();
        for (int dx = -5; dx <= 5; ++dx)
            for (int dy = -5; dy <= 5; ++dy)
                if (colour(picture.pixelColor(at->toPoint() + QPoint(dx, dy)))) return true;
        return false;
    };
    auto orange = [](const QColor& c) { return c.red() > 220 && c.green() > 110 && c.green() < 170 && c.blue() < 60; };
    auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    EXPECT_TRUE(drawnAs(orange));
    EXPECT_FALSE(drawnAs(red)) << "not the red of an outlier";

    click(v->map, *at);
    EXPECT_EQ(test::readAll(model::keptPointsPath(modelPath())), "2026-12-15T03:00:07,/images/MAP.8.FIT\r\n");
    EXPECT_EQ(storedExclusions(), "<none>");
    EXPECT_THAT(str(v->notes->toPlainText()), HasSubstr("Points 40 fitted\n"));
    EXPECT_THAT(str(v->notes->toPlainText()), ::testing::Not(HasSubstr("Left out automatically")));
    EXPECT_EQ(tableText(v) + str(v->notes->toPlainText()), analyseReport());
    EXPECT_TRUE(drawnAs(red)) << "now a red outlier in the fit";
    EXPECT_FALSE(drawnAs(orange));
}

// Both plots pick by either component; a click beside every point picks none.
TEST_F(ModelWindowTest, AClickOnAPointInAPlotLeavesItOut) {
    writeModel({.points = 40, .wild = 7});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    const auto west = v->chartHourAngle->pixelOf(7, false);
    ASSERT_TRUE(west.has_value());
    click(v->chartHourAngle->viewport(), *west + QPointF(0, 40));
    EXPECT_EQ(storedExclusions(), "<none>");
    click(v->chartHourAngle->viewport(), *west);
    EXPECT_EQ(storedExclusions(), "2026-12-15T03:00:07,/images/MAP.8.FIT\r\n");

    const auto north = v->chartDeclination->pixelOf(7, true);
    ASSERT_TRUE(north.has_value());
    click(v->chartDeclination->viewport(), *north);
    EXPECT_EQ(storedExclusions(), "<none>");
}

// Before the fit the offsets are the mount's minutes of error; after it only
// the seconds of scatter are left.
TEST_F(ModelWindowTest, BeforeAndAfterTheFitChangeThePlotsScale) {
    writeModel({.points = 40});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    auto limit = [v] {
        return qobject_cast<QValueAxis*>(v->chartDeclination->chart()->axes(Qt::Vertical).front())->max();
    };
    ASSERT_TRUE(v->showAfter->isChecked());
    EXPECT_LE(limit(), 5);
    QTest::mouseClick(v->showBefore, Qt::LeftButton);
    EXPECT_GE(limit(), 100);
    QTest::mouseClick(v->showAfter, Qt::LeftButton);
    EXPECT_LE(limit(), 5);
}

TEST_F(ModelWindowTest, SaveImageWritesThePictureOfTheWholeWindow) {
    writeModel({.points = 40});
    test::TempDir out;
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    modal.fileChoices = {out / "model"};
    QTest::mouseClick(v->cmdSaveImage, Qt::LeftButton);
    QImageReader reader(QString::fromStdString(out / "model.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << str(reader.errorString());
    EXPECT_EQ(saved.size(), v->size());
}

// No model file: the window says why and offers nothing to save; a file
// that appears, and grows, is shown as the window's timer looks again.
TEST_F(ModelWindowTest, WithoutAModelFileItSaysWhyThenFollowsTheFileAsItComesAndGrows) {
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->lblProblem->isVisible());
    EXPECT_THAT(str(v->lblProblem->text()), HasSubstr("No points recorded yet: " + modelPath() + " does not exist."));
    EXPECT_EQ(v->tblTerms->rowCount(), 0);
    EXPECT_FALSE(v->cmdSaveReport->isEnabled());
    EXPECT_FALSE(v->cmdExportTpoint->isEnabled());
    click(v->map, QPointF(v->map->width() / 2.0, v->map->height() / 2.0));

    writeModel({.points = 2});
    ASSERT_TRUE(QTest::qWaitFor([v] { return str(v->lblProblem->text()).find("too few") != std::string::npos; }));
    EXPECT_TRUE(v->cmdExportTpoint->isEnabled());
    EXPECT_FALSE(v->cmdSaveReport->isEnabled());

    writeModel({.points = 40});
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->tblTerms->rowCount() > 0; }));
    EXPECT_FALSE(v->lblProblem->isVisible());
    EXPECT_THAT(str(v->notes->toPlainText()), HasSubstr("Points 40 fitted\n"));
}

// Suggested points: asked how many, shown as yellow crosses on the map, then
// made the active list numbered on from its highest, and saved as the same
// lines; a cancelled question keeps what is shown, and a new fit clears them.
TEST_F(ModelWindowTest, SuggestedPointsAreShownThenUsedAsTheListOrSaved) {
    writeModel({.points = 40});
    test::TempDir out;
    start();
    Context& c = ctx();
    ASSERT_TRUE(usePointLines(c, {formatPointLine(41, 100, 30)}));
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->cmdSuggest->isEnabled());
    EXPECT_FALSE(v->cmdUseSuggested->isEnabled());
    EXPECT_FALSE(v->cmdSaveSuggested->isEnabled());

    modal.numberChoices = {std::nullopt, 5, std::nullopt};
    QTest::mouseClick(v->cmdSuggest, Qt::LeftButton);
    EXPECT_TRUE(v->map->suggestionPixels().empty());
    EXPECT_FALSE(v->cmdUseSuggested->isEnabled());

    QTest::mouseClick(v->cmdSuggest, Qt::LeftButton);
    QTest::mouseClick(v->cmdSuggest, Qt::LeftButton);
    EXPECT_EQ(modal.numberRequests.size(), 3u);
    const std::vector<QPointF> crosses = v->map->suggestionPixels();
    ASSERT_EQ(crosses.size(), 5u);
    const QImage shown = v->map->grab().toImage();
    for (const QPointF& at : crosses) {
        const QColor colour = shown.pixelColor(at.toPoint());
        EXPECT_GT(colour.red(), 200);
        EXPECT_GT(colour.green(), 180);
        EXPECT_LT(colour.blue(), 100);
    }

    modal.fileChoices = {out / "next"};
    QTest::mouseClick(v->cmdSaveSuggested, Qt::LeftButton);
    QTest::mouseClick(v->cmdUseSuggested, Qt::LeftButton);
    MainWindow& main = program.mainWindow();
    std::string lines;
    for (int row = 0; row < c.points.count; ++row) lines += c.points[row].line + "\r\n";
    EXPECT_EQ(c.points.count, 5);
    EXPECT_EQ(pointNumberOfLine(c.points[0].line), 42);
    EXPECT_EQ(pointNumberOfLine(c.points[4].line), 46);
    EXPECT_EQ(test::readAll(out / "next.dat"), lines) << "the file holds the list used";
    EXPECT_EQ(main.pointChooser->count(), 5);
    EXPECT_TRUE(main.go->isEnabled());
    EXPECT_EQ(str(main.messageLine->text()), "Using suggested points: 5 points.");

    writeModel({.points = 41});
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->map->suggestionPixels().empty(); }));
    EXPECT_FALSE(v->cmdUseSuggested->isEnabled());
    EXPECT_FALSE(v->cmdSaveSuggested->isEnabled());
}

// Under the report's words: the largest sigma predicted with the suggested
// points and now; "now" is the table's largest sigma at the noise of the
// RMS over both axes (the fit's own is over its 2n - m equations).
TEST_F(ModelWindowTest, SuggestedPointsShowTheLargestSigmaPredictedWithThem) {
    constexpr int kRecorded = 40;
    writeModel({.points = kRecorded});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->lblSuggestion->isVisible());

    modal.numberChoices = {12};
    QTest::mouseClick(v->cmdSuggest, Qt::LeftButton);
    ASSERT_EQ(v->map->suggestionPixels().size(), 12u);
    EXPECT_TRUE(v->lblSuggestion->isVisible());
    const std::string text = str(v->lblSuggestion->text());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m,
                                 std::regex("With the 12 suggested points: largest sigma ([0-9]+\\.[0-9]{2})\u2033 "
                                            "\\(now ([0-9]+\\.[0-9]{2})\u2033\\)")))
        << text;
    double tableLargest = 0;
    for (int r = 0; r < v->tblTerms->rowCount(); ++r)
        tableLargest = std::max(tableLargest, v->tblTerms->item(r, 2)->text().toDouble());
    const double equations = 2.0 * kRecorded, terms = v->tblTerms->rowCount();
    EXPECT_NEAR(std::stod(m[2]), tableLargest * std::sqrt((equations - terms) / equations), 0.01);
    EXPECT_LT(std::stod(m[1]), std::stod(m[2]));
    // Whole, in the left column, clear of the notes.
    EXPECT_GE(v->lblSuggestion->geometry().top(), v->notes->geometry().bottom());
    EXPECT_LE(v->lblSuggestion->geometry().right(), v->notes->geometry().right());
    EXPECT_GE(v->lblSuggestion->height(), v->lblSuggestion->heightForWidth(v->lblSuggestion->width()));

    writeModel({.points = kRecorded + 1});
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->lblSuggestion->isVisible(); })) << "a new fit clears it";
}

TEST_F(ModelWindowTest, ItsPlaceIsKeptInASectionOfItsOwn) {
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    // On the 800 x 600 screen: as small as the window goes (wider than the
    // screen), so that it is used again.
    v->setGeometry(20, 30, 600, 400);
    QApplication::processEvents();
    const QSize kept = v->size();
    ASSERT_GT(kept.width(), 600);
    program.mainWindow().view_model->trigger();
    deleteClosedWindows();
    SettingsStore stored(config.path());
    EXPECT_EQ(stored.get(kApplication, "ModelView", "windowWidth", ""), std::to_string(kept.width()));
    EXPECT_EQ(stored.get(kApplication, "ModelView", "windowHeight", ""), std::to_string(kept.height()));

    v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size(), kept);
    EXPECT_EQ(v->geometry().topLeft(), QPoint(20, 30));
}

// A run on the simulator with the window open: each recorded point is fitted
// as the run goes on, and the last fit holds every point.
TEST_F(ModelWindowTest, DuringARunTheFitFollowsEachRecordedPoint) {
    test::writeAll(config / "Corvane Vantrel II.ini",
                   "[Simulator]\ntimeScale=200\n[Resume]\nmyExposure=2\nmyRetries=1\nmySettleTime=1\nCancelTime=\n");
    Program run(config.path(), &modal);
    run.start();
    QApplication::processEvents();
    Context& c = run.context();
    c.seams.windows.show(WindowId::ModelView);
    auto* v = run.mainWindow().findChild<ModelWindow*>("frmModel");
    ASSERT_NE(v, nullptr);
    const int count = 8;
    for (auto& row : c.points.rows) row = PointRow{"", true};
    for (int i = 0; i < count; ++i)
        c.points[i] = PointRow{formatPointLine(i + 1, 40.0 * i + 10, 35 + 5 * (i % 4)), false};
    publishPointList(c, count);
    enableListButtons(c, true);

    std::set<std::string> seen;
    const auto listener = c.state.progress.changed.add([&] {
        const std::string notes = str(v->notes->toPlainText());
        const std::size_t points = notes.find("Points ");
        if (points != std::string::npos) seen.insert(notes.substr(points, notes.find('\n', points) - points));
    });
    QTest::mouseClick(run.mainWindow().go, Qt::LeftButton);
    c.state.progress.changed.remove(listener);
    ASSERT_EQ(c.state.mappedCount, count);

    // Shown at visits' ends: more than one fit, each of the points so far.
    EXPECT_GE(seen.size(), 2u) << "fits seen during the run: " << seen.size();
    ASSERT_TRUE(
        QTest::qWaitFor([v] { return str(v->notes->toPlainText()).find("Points 8 fitted") != std::string::npos; }));
}

// ---------------------------------------------------------------- pointing

// The check's magenta, also where antialiasing blends it with the sky.
bool checkMagenta(const QColor& c) {
    return c.red() > 120 && c.blue() > 100 && c.green() < c.red() - 60 && c.green() < c.blue() - 40;
}

bool anyPixel(const QImage& picture, const QRect& area, const std::function<bool(const QColor&)>& colour) {
    const QRect inside = area.intersected(picture.rect());
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (colour(picture.pixelColor(x, y))) return true;
    return false;
}

class ModelWindowPointingTest : public ModelWindowTest {
protected:
    std::string folder() { return data / "Vantrel/Simulator"; }
    // `--use-model [off]` as typed in a shell beside the program.
    void useModelFromAShell(const std::string& modelFile) {
        std::ostringstream out, err;
        ModelRequest request;
        request.modelFile = modelFile;
        ASSERT_EQ(useModelCommand(config.path(), request, out, err), 0) << err.str();
    }
    // A check kept as the check writes it: a line a point at altitude 45,
    // every 90 degrees of azimuth from 20, `errors` arc seconds off.
    void writeCheck(const std::string& stamp, const std::vector<double>& errors) {
        std::filesystem::create_directories(folder());
        std::string text = std::string(kCheckFileHeader) + "\r\n";
        for (std::size_t i = 0; i < errors.size(); ++i)
            text += "2026-12-16T20:30:0" + std::to_string(i) + ",1.5,20,1.5,20," + std::to_string(errors[i]) + "," +
                    std::to_string(90 * i + 20) + ",45,/images/CHECK." + std::to_string(i) + ".FIT\r\n";
        test::writeAll(folder() + "/pointing-check-" + stamp + ".csv", text);
    }
    SkyViewWindow* openSky() {
        program.mainWindow().view_sky->trigger();
        QApplication::processEvents();
        return program.mainWindow().findChild<SkyViewWindow*>("frmSky");
    }
    // Everything the main window says.
    std::vector<std::string> mainWindowTexts() {
        std::vector<std::string> texts{str(program.mainWindow().windowTitle())};
        for (const QLabel* label : program.mainWindow().findChildren<QLabel*>()) texts.push_back(str(label->text()));
        for (const QAbstractButton* b : program.mainWindow().findChildren<QAbstractButton*>())
            texts.push_back(str(b->text()));
        texts.push_back(str(program.mainWindow().statusPane->toPlainText()));
        return texts;
    }
    // The model-in-use line both windows show; "" when hidden.
    static std::string shown(const QLabel* label) { return label->isVisible() ? str(label->text()) : ""; }
};

// Use for pointing and Stop using, clicked: the fit goes in use (as the
// command line finds it) and out, both windows say so, and the main window
// says nothing new.
TEST_F(ModelWindowPointingTest, UseForPointingAndStopUsingShowInBothWindows) {
    writeModel({.points = 40});
    start();
    SkyViewWindow* sky = openSky();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(v, nullptr);
    const std::vector<std::string> mainTexts = mainWindowTexts();
    EXPECT_EQ(shown(v->lblModelInUse), "");
    EXPECT_EQ(shown(sky->lblModelInUse), "");
    EXPECT_TRUE(v->cmdUseForPointing->isEnabled());
    EXPECT_FALSE(v->cmdStopUsing->isEnabled());

    QTest::mouseClick(v->cmdUseForPointing, Qt::LeftButton);
    std::string problem;
    const std::optional<model::ModelInUse> inUse = model::readModelInUse(folder(), problem);
    ASSERT_TRUE(inUse.has_value()) << problem;
    EXPECT_EQ(inUse->modelFile, modelPath());
    const std::string line = model::modelInUseText(*inUse);
    EXPECT_THAT(line, ::testing::MatchesRegex("Model in use: [0-9]+ terms, RMS [0-9]\\.[0-9]\u2033"));
    EXPECT_EQ(shown(v->lblModelInUse), line);
    EXPECT_TRUE(v->cmdStopUsing->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(sky->lblModelInUse) == line; }));

    QTest::mouseClick(v->cmdStopUsing, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(model::modelInUsePath(folder())));
    EXPECT_EQ(shown(v->lblModelInUse), "");
    EXPECT_FALSE(v->cmdStopUsing->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(sky->lblModelInUse).empty(); }));
    EXPECT_EQ(mainWindowTexts(), mainTexts);
}

// Without a fit there is nothing to use.
TEST_F(ModelWindowPointingTest, WithoutAFitThereIsNothingToUse) {
    writeModel({.points = 2});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->cmdUseForPointing->isEnabled());
    EXPECT_FALSE(v->cmdStopUsing->isEnabled());
}

// A model put in use, or stopped, from a shell beside the program shows in
// the open windows on their own timers.
TEST_F(ModelWindowPointingTest, AModelPutInUseFromAShellShowsInTheOpenWindows) {
    writeModel({.points = 40});
    start();
    SkyViewWindow* sky = openSky();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(v, nullptr);
    const std::vector<std::string> mainTexts = mainWindowTexts();

    useModelFromAShell("");
    const std::optional<ModelInUseFigures> inUse = ctx().pointing.inUse();
    ASSERT_TRUE(inUse.has_value());
    const std::string line = modelInUseText(*inUse);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(v->lblModelInUse) == line && shown(sky->lblModelInUse) == line; }));
    EXPECT_TRUE(v->cmdStopUsing->isEnabled());

    useModelFromAShell("off");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(v->lblModelInUse).empty() && shown(sky->lblModelInUse).empty(); }));
    EXPECT_FALSE(v->cmdStopUsing->isEnabled());
    EXPECT_EQ(mainWindowTexts(), mainTexts);
}

// While the mount is busy each button says why not and changes nothing.
TEST_F(ModelWindowPointingTest, WhileTheMountIsBusyTheButtonsSayWhyNot) {
    writeModel({.points = 40});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    QTest::mouseClick(v->cmdUseForPointing, Qt::LeftButton);
    const std::string line = shown(v->lblModelInUse);
    ASSERT_FALSE(line.empty());

    ctx().state.busy = true;
    const std::tuple<QPushButton*, const char*> presses[] = {
        {v->cmdStopUsing, "The model can be put in use or stopped once the mount is idle."},
        {v->cmdUseForPointing, "The model can be put in use or stopped once the mount is idle."},
        {v->cmdCheckPointing, "The pointing can be checked once the mount is idle."},
    };
    for (const auto& [button, says] : presses) {
        modal.messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(modal.messages, std::vector<std::string>{says}) << str(button->text());
    }
    modal.messages.clear();
    ctx().state.busy = false;
    EXPECT_TRUE(modal.numberRequests.empty());
    EXPECT_EQ(shown(v->lblModelInUse), line);
    EXPECT_TRUE(std::filesystem::exists(model::modelInUsePath(folder())));
    EXPECT_FALSE(v->lblCheck->isVisible());
}

// The last check kept in the folder: its summary, its positions in their own
// colour with the error beside each and a legend entry; a newer check, and a
// model put in use that judges it, show as the window looks again.
TEST_F(ModelWindowPointingTest, TheLastCheckIsShownOnTheMapAndFollowed) {
    writeModel({.points = 40});
    writeCheck("20261216-203000", {1.2, 2.5, 3.1});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    const std::optional<CheckResult> kept = readLastCheck(folder(), std::nullopt);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(v->lblCheck->isVisible());
    EXPECT_EQ(str(v->lblCheck->text()), kept->summary);

    const std::vector<QPointF> at = v->map->checkPixels();
    ASSERT_EQ(at.size(), 3u);
    const QImage picture = v->map->grab().toImage();
    for (const QPointF& p : at) {
        const QColor c = picture.pixelColor(p.toPoint());
        EXPECT_TRUE(checkMagenta(c)) << c.red() << "," << c.green() << "," << c.blue();
        // The error, written beside it.
        EXPECT_TRUE(anyPixel(picture, QRect(p.toPoint() + QPoint(9, -6), QSize(24, 12)), checkMagenta));
    }
    const QRect legend(0, v->map->height() - 22, v->map->width(), 22);
    EXPECT_TRUE(anyPixel(picture, legend, checkMagenta));

    writeCheck("20261217-010203", {2, 2, 2, 3});
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->map->checkPixels().size() == 4; }));
    EXPECT_THAT(str(v->lblCheck->text()), HasSubstr("over 4 points"));
    EXPECT_THAT(str(v->lblCheck->text()), HasSubstr("No pointing model in use."));

    useModelFromAShell("");
    ASSERT_TRUE(QTest::qWaitFor([v] { return str(v->lblCheck->text()).find("model RMS") != std::string::npos; }));
    EXPECT_EQ(str(v->lblCheck->text()), readLastCheck(folder(), ctx().pointing.inUse()->rmsArcsec)->summary);
}

TEST_F(ModelWindowPointingTest, WithoutACheckNothingIsDrawnForOne) {
    writeModel({.points = 40});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->lblCheck->isVisible());
    EXPECT_TRUE(v->map->checkPixels().empty());
    const QImage picture = v->map->grab().toImage();
    EXPECT_FALSE(anyPixel(picture, picture.rect(), checkMagenta));
}

// Check pointing... on the simulator: asked how many, measured, and shown at
// once; Stop in the main window ends it and what was measured is shown.
class ModelWindowCheckTest : public ModelWindowPointingTest {
protected:
    ModelWindowCheckTest() {
        test::writeAll(
            config / "Corvane Vantrel II.ini",
            "[Simulator]\ntimeScale=200\n[Resume]\nmyExposure=2\nmyRetries=1\nmySettleTime=1\nCancelTime=\n");
    }
    // The lines of the main window's status pane.
    std::string status() { return str(program.mainWindow().statusPane->toPlainText()); }
};

TEST_F(ModelWindowCheckTest, ACheckRunFromTheWindowIsShownAtOnce) {
    writeModel({.points = 40});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    modal.numberChoices = {std::nullopt, 3};
    QTest::mouseClick(v->cmdCheckPointing, Qt::LeftButton);
    EXPECT_FALSE(v->lblCheck->isVisible()) << "cancelled";

    QTest::mouseClick(v->cmdCheckPointing, Qt::LeftButton);
    ASSERT_EQ(modal.numberRequests.size(), 2u);
    EXPECT_EQ(modal.numberRequests[1].initial, kCheckPointsAtFirst);
    ASSERT_EQ(v->map->checkPixels().size(), 3u);
    const std::string summary = str(v->lblCheck->text());
    EXPECT_THAT(summary,
                ::testing::MatchesRegex("Pointing check: median .* over 3 points\\.\nNo pointing model in use\\."));
    // As the status pane has it.
    EXPECT_THAT(status(), HasSubstr(summary.substr(0, summary.find('\n'))));
    const QImage picture = v->map->grab().toImage();
    for (const QPointF& p : v->map->checkPixels()) EXPECT_TRUE(checkMagenta(picture.pixelColor(p.toPoint())));
}

TEST_F(ModelWindowCheckTest, StopInTheMainWindowEndsTheCheckAndWhatWasMeasuredIsShown) {
    writeModel({.points = 40});
    start();
    ModelWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    // Stop, clicked once the second point is measured.
    QPushButton* stop = program.mainWindow().stop;
    const auto listener = ctx().main.statusPane.listen([stop](const TextPane::Change& change) {
        if (change.appended.find("Check 2 of 6") != std::string_view::npos)
            QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    });
    modal.numberChoices = {6};
    QTest::mouseClick(v->cmdCheckPointing, Qt::LeftButton);
    ctx().main.statusPane.unlisten(listener);

    EXPECT_EQ(str(v->lblCheck->text()), "Pointing check stopped after 2 of 6 points.") << status();
    EXPECT_EQ(v->map->checkPixels().size(), 2u);
    EXPECT_FALSE(ctx().state.busy);
}

}  // namespace
}  // namespace vantrel
