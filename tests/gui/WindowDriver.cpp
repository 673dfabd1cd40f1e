// WindowDriver: menu commands and progress hooks for window tests.
#include "tests/gui/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

// Drives the main and Options windows in tests and checks what the run leaves in its log. The
// driver points settings at a temporary folder, builds both windows, and publishes them through
// the globals Form1 and OptionsForm. A command queues its answers in the modal script before it
// triggers the menu action, and hooks on the progress bar or a timer let a test act in mid-run.
// WindowSuite borrows plain pointers from the driver, valid only between StartWindows and
// EndWindows.
QStringList LogOf(const TForm1& Form) {
  QStringList lines;
  for (int i = 0; i < Form.ListBox1->count(); ++i) lines << Form.ListBox1->item(i)->text();
  return lines;
}

void VerifyLogEnd(const TForm1& Form, const QStringList& Expected) {
  const QStringList log = LogOf(Form);
  // With 10 lines logged and 6 expected, the comparison starts at index 4. A shorter log gives a
  // negative start, for which mid returns the whole list, so the sizes differ and the check fails.
  QCOMPARE(log.mid(log.size() - Expected.size()), Expected);
}

QStringList CancelledLogEnd(const QString& Mode, const QString& File) {
  return {"CUE reports track as " + Mode, File + " aborted",
          File + " has been deleted",     "",
          "***CANCELED BY USER***",       ""};
}

DropResult DropFiles(TForm1& Form, const QStringList& Paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : Paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint centre = Form.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form, &enter);
  DropResult result;
  result.Entered = enter.isAccepted();
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Cleared so that Dropped becomes true only if handling the event accepts it.
  drop.setAccepted(false);
  QApplication::sendEvent(&Form, &drop);
  result.Dropped = drop.isAccepted();
  return result;
}

namespace {

// The settings file of every window test, never the user's own.
QTemporaryDir& SettingsFolder() {
  // One folder serves the whole process, so settings can outlive a driver and be found by the
  // next.
  static QTemporaryDir folder;
  return folder;
}

}  // namespace

WindowDriver::WindowDriver(bool KeepSettings) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder().path());
  if (!KeepSettings) QFile::remove(SettingsFolder().path() + "/sorrelin/Sorrelin.conf");
  form_ = std::make_unique<TForm1>();
  Form1 = form_.get();
  options_ = std::make_unique<TOptionsForm>();
  OptionsForm = options_.get();
  script_ = std::make_unique<ModalScript>();
  form_->show();
}

WindowDriver::~WindowDriver() {
  // Each global is cleared before its window is destroyed, so it never points to a dead one.
  script_.reset();
  OptionsForm = nullptr;
  options_.reset();
  Form1 = nullptr;
  form_.reset();
}

void WindowDriver::ChooseCueSheet(ModalScript::Step Answer) {
  script_->Then(std::move(Answer));
  form_->Open->trigger();
}

void WindowDriver::SaveAs(const QString& Name, std::vector<ModalScript::Step> More) {
  script_->Then(ModalScript::TypeFileName(Name));
  for (auto& step : More) script_->Then(std::move(step));
  form_->SaveAs->trigger();
}

void WindowDriver::AtProgress(int Percent, std::function<void()> Action) {
  // Shared because the connected lambda may be copied. With Percent 50, values 49, 53, 60 run
  // Action at 53 only.
  auto done = std::make_shared<bool>(false);
  QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged, form_.get(),
                   [Percent, Action, done](int Value) {
                     if (*done || Value < Percent) return;
                     *done = true;
                     Action();
                   });
}

void WindowDriver::DuringRunFromEventLoop(int Percent, std::function<void()> Action) {
  auto* poll = new QTimer(form_.get());
  QObject::connect(poll, &QTimer::timeout, form_.get(), [this, poll, Percent, Action] {
    // Open is disabled from a run's start to its end.
    if (form_->Open->isEnabled() || form_->ProgressBar1->value() < Percent) return;
    // Stopped first, so an Action that runs an event loop is not entered again.
    poll->stop();
    Action();
  });
  poll->start(1);
}

void WindowDriver::PaceRun(int Milliseconds) {
  QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged, form_.get(),
                   [Milliseconds] { QTest::qSleep(Milliseconds); });
}

void WindowDriver::VerifyScriptDone() {
  QCOMPARE(script_->Pending(), 0);
  QVERIFY2(script_->Unexpected().isEmpty(), qPrintable(script_->Unexpected().join(", ")));
}

void WindowSuite::StartWindows(bool KeepSettings) {
  // Call EndWindows first: the new driver is built before the assignment destroys an old one,
  // whose destructor would null the new globals.
  driver_ = std::make_unique<WindowDriver>(KeepSettings);
  form_ = &driver_->Form();
  options_ = &driver_->Options();
  script_ = &driver_->Script();
}

void WindowSuite::EndWindows() {
  form_ = nullptr;
  options_ = nullptr;
  script_ = nullptr;
  driver_.reset();
}
