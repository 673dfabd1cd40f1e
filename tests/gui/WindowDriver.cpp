// WindowDriver: menu commands and progress hooks for window tests.
#include "WindowDriver.h"

#include <QProgressBar>
#include <QtTest>
#include <memory>

void WindowDriver::ChooseCueSheet(ModalScript::Step Answer) {
  script_.Then(std::move(Answer));
  form_.Open->trigger();
}

void WindowDriver::SaveAs(const QString& Name, std::vector<ModalScript::Step> More) {
  script_.Then(ModalScript::TypeFileName(Name));
  for (auto& step : More) script_.Then(std::move(step));
  form_.SaveAs->trigger();
}

void WindowDriver::AtProgress(int Percent, std::function<void()> Action) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(form_.ProgressBar1, &QProgressBar::valueChanged, &form_,
                   [Percent, Action, done](int Value) {
                     if (*done || Value < Percent) return;
                     *done = true;
                     Action();
                   });
}

void WindowDriver::VerifyScriptDone() {
  QCOMPARE(script_.Pending(), 0);
  QVERIFY2(script_.Unexpected().isEmpty(), qPrintable(script_.Unexpected().join(", ")));
}
