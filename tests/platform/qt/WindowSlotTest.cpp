// Tests of where a second start's window opens: the slot each running program holds, and the
// step from the designed place, kept on the screen.
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/qt/WindowSlot.h"

class WindowSlotTest : public QObject {
  Q_OBJECT

 private slots:
  // Each holder takes the lowest free slot; a slot given back is taken again first.
  void lowestFreeSlot() {
    QTemporaryDir folder;
    auto first = std::make_unique<sorrelin::WindowSlot>(folder.path());
    const sorrelin::WindowSlot second(folder.path());
    QCOMPARE(first->Number(), 0);
    QCOMPARE(second.Number(), 1);
    first.reset();
    const sorrelin::WindowSlot third(folder.path());
    QCOMPARE(third.Number(), 0);
    const sorrelin::WindowSlot fourth(folder.path());
    QCOMPARE(fourth.Number(), 2);
  }
  // A folder that cannot be made gives the first slot: the window opens where it always did.
  void noFolderFirstSlot() {
    QTemporaryDir folder;
    QFile file(folder.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const sorrelin::WindowSlot slot(folder.filePath("file/below-a-file"));
    QCOMPARE(slot.Number(), 0);
  }

  void moveFromDesignedPlace_data() {
    QTest::addColumn<QPoint>("Designed");
    QTest::addColumn<int>("Slot");
    QTest::addColumn<QPoint>("Expected");  // the frame's top left; -1 for "at the area's edge"
    QTest::newRow("first") << QPoint(78, 89) << 0 << QPoint(78, 89);
    QTest::newRow("second") << QPoint(78, 89) << 1 << QPoint(106, 117);
    QTest::newRow("third") << QPoint(78, 89) << 2 << QPoint(134, 145);
    QTest::newRow("past the right and bottom edges") << QPoint(2000, 2000) << 1 << QPoint(-1, -1);
  }
  void moveFromDesignedPlace() {
    QFETCH(QPoint, Designed);
    QFETCH(int, Slot);
    QFETCH(QPoint, Expected);
    QWidget window;
    window.move(Designed);
    window.resize(200, 150);
    sorrelin::MoveFromDesignedPlace(&window, sorrelin::SlotOffset(Slot));
    const QRect area = window.screen()->availableGeometry();
    if (Expected.x() < 0)
      Expected = QPoint(area.right() + 1 - window.width(), area.bottom() + 1 - window.height());
    QCOMPARE(window.pos(), Expected);
    QVERIFY(area.contains(QRect(window.pos(), window.size())));
  }
};

QTEST_MAIN(WindowSlotTest)
#include "WindowSlotTest.moc"
