// The pointing-model window on the offscreen platform, as a user meets it:
// opened with Ctrl+M or the View menu on a model file in the data folder, a
// click on a point's pixel in the map or a plot leaving it out of the fit,
// the buttons, suggested points, no model file at all, and a run adding
// points while it is open.
#include "app/ModelCommands.h"
#include "app/ui/Program.h"
#include "config/StoreKeys.h"
#include "model/ModelExclusions.h"
#include "model/ui/FrmModel.h"
#include "model/ui/ResidualChart.h"
#include "model/ui/ResidualMapCanvas.h"
#include "platform/SettingsStore.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "state/Context.h"
#include "support/ModelFiles.h"
#include "support/ProgramFixture.h"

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
#include <QValueAxis>
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace vantrel {
namespace {

using ::testing::HasSubstr;
using test::str;

void deleteClosedWindows() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FrmModelTest : public test::ProgramFixture {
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
    FrmModel* view() { return program.mainWindow().findChild<FrmModel*>("frmModel"); }
    FrmModel* openFromMenu() {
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
    static std::string tableText(const FrmModel* v) {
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

TEST_F(FrmModelTest, CtrlMShowsTheFitOfTheModelFileAsTheCommandLineReportsIt) {
    writeModel({.points = 40, .wild = 7});
    start();
    pressCtrlM(&program.mainWindow());
    FrmModel* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(program.mainWindow().view_model->isChecked());

    const std::string report = analyseReport();
    ASSERT_THAT(report, ::testing::StartsWith("IH 1"));
    EXPECT_EQ(tableText(v) + str(v->txtNotes->toPlainText()), report);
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
TEST_F(FrmModelTest, AClickOnAPointInTheMapLeavesItOutOfTheFitAndAnotherTakesItBack) {
    writeModel({.points = 40, .wild = 7});
    start();
    FrmModel* v = openFromMenu();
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
    EXPECT_THAT(str(v->txtNotes->toPlainText()), HasSubstr("Points 39 fitted, excluded 8\n"));
    EXPECT_EQ(tableText(v) + str(v->txtNotes->toPlainText()), analyseReport());
    EXPECT_LT(colourThere().red(), 180);

    click(v->map, *at);
    EXPECT_EQ(storedExclusions(), "<none>");
    EXPECT_EQ(tableText(v), table);
}

// A bad solve the fit left out by itself: hollow orange, named in the notes;
// a click takes it back into the fit for good, where --analyse sees it too.
TEST_F(FrmModelTest, APointTheFitLeftOutIsDrawnApartAndAClickTakesItBack) {
    writeModel({.points = 40, .wild = 7, .wildWest = 300});
    start();
    FrmModel* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_THAT(str(v->txtNotes->toPlainText()), HasSubstr("Left out automatically: point 8 (line 9, image "));
    EXPECT_THAT(str(v->txtNotes->toPlainText()), HasSubstr("Points 39 fitted\n"));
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
    EXPECT_THAT(str(v->txtNotes->toPlainText()), HasSubstr("Points 40 fitted\n"));
    EXPECT_THAT(str(v->txtNotes->toPlainText()), ::testing::Not(HasSubstr("Left out automatically")));
    EXPECT_EQ(tableText(v) + str(v->txtNotes->toPlainText()), analyseReport());
    EXPECT_TRUE(drawnAs(red)) << "now a red outlier in the fit";
    EXPECT_FALSE(drawnAs(orange));
}

// Both plots pick by either component; a click beside every point picks none.
TEST_F(FrmModelTest, AClickOnAPointInAPlotLeavesItOut) {
    writeModel({.points = 40, .wild = 7});
    start();
    FrmModel* v = openFromMenu();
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
TEST_F(FrmModelTest, BeforeAndAfterTheFitChangeThePlotsScale) {
    writeModel({.points = 40});
    start();
    FrmModel* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    auto limit = [v] {
        return qobject_cast<QValueAxis*>(v->chartDeclination->chart()->axes(Qt::Vertical).front())->max();
    };
    ASSERT_TRUE(v->optAfter->isChecked());
    EXPECT_LE(limit(), 5);
    QTest::mouseClick(v->optBefore, Qt::LeftButton);
    EXPECT_GE(limit(), 100);
    QTest::mouseClick(v->optAfter, Qt::LeftButton);
    EXPECT_LE(limit(), 5);
}

TEST_F(FrmModelTest, SaveImageWritesThePictureOfTheWholeWindow) {
    writeModel({.points = 40});
    test::TempDir out;
    start();
    FrmModel* v = openFromMenu();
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
TEST_F(FrmModelTest, WithoutAModelFileItSaysWhyThenFollowsTheFileAsItComesAndGrows) {
    start();
    FrmModel* v = openFromMenu();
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
    EXPECT_THAT(str(v->txtNotes->toPlainText()), HasSubstr("Points 40 fitted\n"));
}

// Suggested points: asked how many, shown as yellow crosses on the map, then
// made the active list numbered on from its highest, and saved as the same
// lines; a cancelled question keeps what is shown, and a new fit clears them.
TEST_F(FrmModelTest, SuggestedPointsAreShownThenUsedAsTheListOrSaved) {
    writeModel({.points = 40});
    test::TempDir out;
    start();
    Context& c = ctx();
    ASSERT_TRUE(usePointLines(c, {formatPointLine(41, 100, 30)}));
    FrmModel* v = openFromMenu();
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
    FrmStart& main = program.mainWindow();
    std::string lines;
    for (int row = 0; row < c.myPoints.count; ++row) lines += c.myPoints[row].line + "\r\n";
    EXPECT_EQ(c.myPoints.count, 5);
    EXPECT_EQ(pointNumberOfLine(c.myPoints[0].line), 42);
    EXPECT_EQ(pointNumberOfLine(c.myPoints[4].line), 46);
    EXPECT_EQ(test::readAll(out / "next.dat"), lines) << "the file holds the list used";
    EXPECT_EQ(main.Combo1->count(), 5);
    EXPECT_TRUE(main.Command2->isEnabled());
    EXPECT_EQ(str(main.lblMsg->text()), "Using suggested points: 5 points.");

    writeModel({.points = 41});
    ASSERT_TRUE(QTest::qWaitFor([v] { return v->map->suggestionPixels().empty(); }));
    EXPECT_FALSE(v->cmdUseSuggested->isEnabled());
    EXPECT_FALSE(v->cmdSaveSuggested->isEnabled());
}

TEST_F(FrmModelTest, ItsPlaceIsKeptInASectionOfItsOwn) {
    start();
    FrmModel* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    v->resize(900, 640);
    QApplication::processEvents();
    program.mainWindow().view_model->trigger();
    deleteClosedWindows();
    SettingsStore stored(config.path());
    EXPECT_EQ(stored.get(kApplication, "ModelView", "windowWidth", ""), "900");
    EXPECT_EQ(stored.get(kApplication, "ModelView", "windowHeight", ""), "640");

    v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size(), QSize(900, 640));
}

// A run on the simulator with the window open: each recorded point is fitted
// as the run goes on, and the last fit holds every point.
TEST_F(FrmModelTest, DuringARunTheFitFollowsEachRecordedPoint) {
    test::writeAll(config / "Corvane Vantrel II.ini",
                   "[Simulator]\ntimeScale=200\n[Resume]\nmyExposure=2\nmyRetries=1\nmySettleTime=1\nCancelTime=\n");
    Program run(config.path(), &modal);
    run.start();
    QApplication::processEvents();
    Context& c = run.context();
    c.seams.windows.show(WindowId::ModelView);
    auto* v = run.mainWindow().findChild<FrmModel*>("frmModel");
    ASSERT_NE(v, nullptr);
    const int count = 8;
    for (auto& row : c.myPoints.rows) row = PointRow{"", true};
    for (int i = 0; i < count; ++i) c.myPoints[i] = PointRow{formatPointLine(i + 1, 40.0 * i + 10, 35 + 5 * (i % 4)), false};
    publishPointList(c, count);
    enableListButtons(c, true);

    std::set<std::string> seen;
    const auto listener = c.state.progress.changed.add([&] {
        const std::string notes = str(v->txtNotes->toPlainText());
        const std::size_t points = notes.find("Points ");
        if (points != std::string::npos) seen.insert(notes.substr(points, notes.find('\n', points) - points));
    });
    QTest::mouseClick(run.mainWindow().Command2, Qt::LeftButton);
    c.state.progress.changed.remove(listener);
    ASSERT_EQ(c.state.mappedCount, count);

    // Shown at visits' ends: more than one fit, each of the points so far.
    EXPECT_GE(seen.size(), 2u) << "fits seen during the run: " << seen.size();
    ASSERT_TRUE(QTest::qWaitFor([v] { return str(v->txtNotes->toPlainText()).find("Points 8 fitted") != std::string::npos; }));
}

}  // namespace
}  // namespace vantrel
