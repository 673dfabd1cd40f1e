// Tests of the radio group.
#include <QRadioButton>
#include <QTest>

#include "platform/qt/RadioGroup.h"

class RadioGroupTest : public QObject {
  Q_OBJECT

 private slots:
  // Exactly one item is selected at all times; a click on the selected one keeps it.
  void radioGroup() {
    sorrelin::RadioGroup group("Audio Tracks:", {"Convert to WAV", "Convert to CDA"}, nullptr);
    group.resize(193, 71);
    group.show();
    QCOMPARE(group.ItemIndex(), 0);
    QTest::mouseClick(group.Item(1), Qt::LeftButton);
    QCOMPARE(group.ItemIndex(), 1);
    QTest::mouseClick(group.Item(1), Qt::LeftButton);
    QCOMPARE(group.ItemIndex(), 1);
    QVERIFY(!group.Item(0)->isChecked());
    group.SetItemIndex(0);
    QCOMPARE(group.ItemIndex(), 0);
  }
};

QTEST_MAIN(RadioGroupTest)
#include "RadioGroupTest.moc"
