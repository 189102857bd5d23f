#pragma once
// Typing into a real field as a user does (shell tests only).
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace vantrel::test {

// Replaces the text: select all, delete, type.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
}

}  // namespace vantrel::test
