// The question for a number as the user meets it: Qt's own dialog, answered
// with real keys.
#include "platform/ui/QtSeams.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QInputDialog>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace vantrel {
namespace {

// Types `keys` into the next question, then presses `finish`.
void answer(const QString& keys, Qt::Key finish, QString* title = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no question asked";
        if (title) *title = dialog->windowTitle();
        auto* field = dialog->findChild<QSpinBox*>();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, finish);
    });
}

TEST(QtModalTest, TheNumberTypedIsTheAnswerWithinItsRangeAndEscapeCancels) {
    QtModal modal;
    const NumberRequest request{"Suggest points", "How many?", 12, 1, 500};
    struct Case {
        QString keys;
        Qt::Key finish;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"37", Qt::Key_Return, 37},
        {"", Qt::Key_Return, 12},     // an emptied field keeps the value it had
        {"900", Qt::Key_Return, 90},  // the field takes no more than the highest allows
        {"25", Qt::Key_Escape, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        QString title;
        answer(c.keys, c.finish, &title);
        EXPECT_EQ(modal.askNumber(request), c.answer);
        EXPECT_EQ(title.toStdString(), "Suggest points");
    }
}

}  // namespace
}  // namespace vantrel
