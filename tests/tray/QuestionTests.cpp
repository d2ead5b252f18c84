// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The two questions: their texts, their button order and what each way of answering means.

#include "app/tray/Questions.h"
#include "core/records/AppLanguage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace carrowen {
namespace {

using Choice = Questions::HandoffChoice;

// Checks the handoff question (a QMessageBox) and the PasswordQuestion dialog: their texts in
// English and Italian, their button order from left to right, and what each way of answering
// yields. `buttonTexts` orders buttons by their position on screen, so boxes are shown before
// being read. Answers are played through `QTimer::singleShot(0, …)` because `exec()` runs a modal
// loop and blocks; the timer fires inside that loop, and the answer is read once `exec()` returns.
QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    // The order the buttons appear in, left to right.
    auto buttons = box.buttons();
    // `buttons()` need not follow the layout, so sorting by global x gives the visible order;
    // positions are only laid out once the box is shown.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    for (auto* button : buttons) {
        texts << button->text();
    }
    return texts;
}

TEST(HandoffQuestion, TextsAndButtonOrderInBothLanguages) {
    // The language is set before the box is made, since the box takes its texts when it is
    // created.
    AppLanguages::setCurrent(AppLanguage::english);
    auto box = Questions::makeHandoffQuestion("Hotel");
    box->show();
    EXPECT_EQ(box->text(), "Hand «Hotel» to the router?");
    EXPECT_EQ(box->informativeText(),
              "The Mac joined «Hotel». Carrowen can hand it to the router and bring the Mac "
              "back to the router's Wi-Fi.");
    EXPECT_EQ(buttonTexts(*box),
              QStringList({"Hand to router", "Not now", "Never for this network"}));

    AppLanguages::setCurrent(AppLanguage::italian);
    auto italian = Questions::makeHandoffQuestion("Hotel");
    italian->show();
    EXPECT_EQ(italian->text(), "Passare «Hotel» al router?");
    EXPECT_EQ(italian->informativeText(),
              "Il Mac si è collegato a «Hotel». Carrowen può passarla al router e riportare il "
              "Mac sul Wi-Fi del router.");
    EXPECT_EQ(buttonTexts(*italian),
              QStringList({"Passa al router", "Non ora", "Mai per questa rete"}));
    // Restores English for the tests that follow.
    AppLanguages::setCurrent(AppLanguage::english);
}

TEST(HandoffQuestion, EachWayOfAnsweringGivesItsChoice) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        Choice expected;
    };
    auto press = [](const char* name) {
        return [name](QMessageBox& box) {
            // Buttons are found by object name, so the table names the choice and not the text.
            QTest::mouseClick(box.findChild<QAbstractButton*>(name), Qt::LeftButton);
        };
    };
    const Case cases[] = {
        {"first button", press("handOff"), Choice::handOff},
        {"second button", press("notNow"), Choice::notNow},
        {"third button", press("never"), Choice::never},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, Choice::notNow},
        {"window closed", [](QMessageBox& box) { box.close(); }, Choice::notNow},
        {"Return takes the default",
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, Choice::handOff},
    };
    for (const auto& c : cases) {
        auto box = Questions::makeHandoffQuestion("Hotel");
        // With the box as context the answer is dropped if the box is destroyed first, and with
        // zero delay it runs only once `exec()` has started its loop.
        QTimer::singleShot(0, box.get(), [&] { c.answer(*box); });
        box->exec();
        EXPECT_EQ(Questions::handoffAnswer(*box), c.expected) << c.name;
    }
}

TEST(PasswordQuestion, GivesTheTypedTextOnlyAfterContinue) {
    struct Case {
        const char* name;
        const char* typed;
        const char* button; // nothing: the window is closed
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"continue with text", "s3cret pass", "continue", "s3cret pass"},
        {"continue with nothing typed", "", "continue", std::nullopt},
        {"without password", "typed", "without", std::nullopt},
        {"window closed", "typed", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        Questions::PasswordQuestion question("Hotel");
        QTimer::singleShot(0, &question, [&] {
            QTest::keyClicks(question.field(), c.typed);
            if (c.button != nullptr) {
                QTest::mouseClick(question.findChild<QPushButton*>(c.button), Qt::LeftButton);
            } else {
                question.close();
            }
        });
        question.exec();
        EXPECT_EQ(question.answer(), c.expected) << c.name;
    }
}

TEST(PasswordQuestion, TextsFieldAndButtonOrder) {
    AppLanguages::setCurrent(AppLanguage::italian);
    Questions::PasswordQuestion question("Hotel");
    question.show();
    // Switching back to English after construction leaves the dialog's texts in Italian, so the
    // question keeps the language it was built in.
    AppLanguages::setCurrent(AppLanguage::english);
    QStringList labels;
    for (auto* label : question.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains("Password di «Hotel»"));
    EXPECT_TRUE(labels.contains("Non l'ho trovata nel portachiavi. Scrivila qui, oppure "
                                "continua senza se il router conosce già questa rete."));
    EXPECT_EQ(question.field()->placeholderText(), "Password del Wi-Fi");
    EXPECT_EQ(question.field()->echoMode(), QLineEdit::Password);
    // The field has a fixed size of 260 by 24.
    EXPECT_EQ(question.field()->size(), QSize(260, 24));
    EXPECT_EQ(question.continueButton()->text(), "Continua");
    EXPECT_EQ(question.withoutButton()->text(), "Senza password");
    // "Continua" sits to the left of "Senza password" and is the default, so Return continues.
    EXPECT_LT(question.continueButton()->x(), question.withoutButton()->x());
    EXPECT_TRUE(question.continueButton()->isDefault());
}

} // namespace
} // namespace carrowen
