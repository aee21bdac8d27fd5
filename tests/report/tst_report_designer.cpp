/*
 * Drives the report designer through synthetic mouse, key and property input and judges it mainly
 * by the template it saves. Each test works on a writable copy of a delivered template. The usual
 * path is to load the copy as a reference, open the designer on the same path, act on the canvas
 * or a property widget, save, and load the file again for comparison. A ScriptedMessages object
 * stands ready before the designer opens, so that messages can be checked and questions answered
 * without a user.
 */
#include "report/ReportTemplate.h"
#include "report/ui/DesignerCanvas.h"
#include "report/ui/ReportDesigner.h"
#include "support/ScriptedMessages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

// The designer changes the template file the way the user's mouse, keys and property edits
// say, and nothing else.
class ReportDesignerTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class and deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;

    // QFile::copy() does not overwrite, and table-driven tests ask for the same name once per row,
    // so the earlier copy is removed first. The copy takes over the permissions of its source;
    // setting them makes saving possible when the source is read-only.
    QString freshCopy(const QString& name)
    {
        QString path = m_dir.filePath(name);
        QFile::remove(path);
        QFile::copy(QStringLiteral(REPO_DIR "/report/") + name, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    static void mouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::KeyboardModifiers keys = {})
    {
        // On release the button has already left the set of held buttons, although it is still the
        // button that caused the event.
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, keys);
        QApplication::sendEvent(widget, &event);
    }

    // Sends a complete gesture: press, a move to the midpoint, a move to the end and the release.
    // The modifier keys stay the same throughout.
    static void drag(QWidget* widget, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers keys = {})
    {
        mouse(widget, QEvent::MouseButtonPress, from, keys);
        mouse(widget, QEvent::MouseMove, (from + to) / 2, keys);
        mouse(widget, QEvent::MouseMove, to, keys);
        mouse(widget, QEvent::MouseButtonRelease, to, keys);
    }

private slots:
    void mouse_gestures_change_the_saved_file_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<double>("dxMm");
        QTest::addColumn<double>("dyMm");
        QTest::addColumn<QList<double>>("expected"); // x, y, width, height of the object; band height
        // The saved offset is a rounded one: a drag of 10.2 by 3.1 mm must arrive as 10 by 3.
        QTest::newRow("move") << "move" << 10.2 << 3.1 << QList<double> { 10, 3, 0, 0, 0 };
        QTest::newRow("resize from the lower right") << "corner" << 5.0 << 2.0 << QList<double> { 0, 0, 5, 2, 0 };
        // The right edge stays put: x grows by 4 mm and the width shrinks by the same 4 mm.
        QTest::newRow("resize from the left") << "left" << 4.0 << 0.0 << QList<double> { 4, 0, -4, 0, 0 };
        QTest::newRow("band edge") << "edge" << 0.0 << 6.0 << QList<double> { 0, 0, 0, 0, 6 };
    }

    void mouse_gestures_change_the_saved_file()
    {
        QFETCH(QString, gesture);
        QFETCH(double, dxMm);
        QFETCH(double, dyMm);
        QFETCH(QList<double>, expected);
        ScriptedMessages messages;
        QString path = freshCopy(QStringLiteral("txl.rmf"));
        ReportTemplate before = ReportTemplate::load(path);
        ReportDesigner designer(path);
        designer.show();
        DesignerCanvas* canvas = designer.canvas();
        // Templates are measured in millimetres and the canvas in pixels, so the distances are
        // scaled before they are used as mouse positions.
        double k = canvas->pixelsPerMm();
        QPointF by(dxMm * k, dyMm * k);
        QRectF rect = canvas->objectRect(0, 0); // the title of the first band
        if (gesture == QLatin1String("move")) {
            drag(canvas, rect.center(), rect.center() + by);
        } else if (gesture == QLatin1String("corner")) {
            // The resize gestures select the title before pressing on its border; the move gesture
            // presses on it without a prior selection.
            canvas->select(0, 0);
            drag(canvas, rect.bottomRight(), rect.bottomRight() + by);
        } else if (gesture == QLatin1String("left")) {
            canvas->select(0, 0);
            drag(canvas, QPointF(rect.left(), rect.center().y()), QPointF(rect.left(), rect.center().y()) + by);
        } else {
            // A point on the lower edge of the first band, 50 mm in from its left origin.
            QPointF edge(canvas->bandOrigin(0).x() + 50 * k, canvas->bandOrigin(0).y() + before.bands[0].height * k);
            drag(canvas, edge, edge + by);
        }
        QVERIFY(designer.isModified());
        QVERIFY(designer.save());
        ReportTemplate after = ReportTemplate::load(path);
        const ReportObject& was = before.bands[0].objects[0];
        const ReportObject& is = after.bands[0].objects[0];
        QCOMPARE(is.x, was.x + expected[0]);
        QCOMPARE(is.y, was.y + expected[1]);
        QCOMPARE(is.width, was.width + expected[2]);
        QCOMPARE(is.height, was.height + expected[3]);
        QCOMPARE(after.bands[0].height, before.bands[0].height + expected[4]);
        // The intended changes are taken back so that one comparison of the whole templates finds
        // any other difference. This has to follow the checks above, because is refers to the
        // object being overwritten.
        after.bands[0].objects[0] = was;
        after.bands[0].height = before.bands[0].height;
        QVERIFY(after == before); // nothing else moved
        QVERIFY(messages.shown().isEmpty());
    }

    void arrow_keys_nudge_and_resize_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<double>>("expected"); // dx, dy, dwidth, dheight
        // Arrows move by 0.5 mm, or by 0.1 with Ctrl. With Shift they change the size instead, and
        // Up makes the object lower.
        QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QList<double> { 0.5, 0, 0, 0 };
        QTest::newRow("up, fine") << int(Qt::Key_Up) << int(Qt::ControlModifier) << QList<double> { 0, -0.1, 0, 0 };
        QTest::newRow("wider") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QList<double> { 0, 0, 0.5, 0 };
        QTest::newRow("lower") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QList<double> { 0, 0, 0, -0.5 };
    }

    void arrow_keys_nudge_and_resize()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<double>, expected);
        ScriptedMessages messages;
        QString path = freshCopy(QStringLiteral("rcjs.rmf"));
        ReportDesigner designer(path);
        designer.show();
        designer.canvas()->select(1, 2); // a column title
        // A copy and not a reference, as the key press changes the object itself.
        ReportObject was = *designer.canvas()->currentObject();
        QTest::keyClick(designer.canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const ReportObject& is = *designer.canvas()->currentObject();
        // qFuzzyCompare() is unreliable when one side is zero, so 1 is added to both. For y the
        // expected value stops at 0: an object at the top of its band stays there when moved up.
        QVERIFY(qFuzzyCompare(1 + is.x, 1 + was.x + expected[0]));
        QVERIFY(qFuzzyCompare(1 + is.y, 1 + qMax(0.0, was.y + expected[1])));
        QVERIFY(qFuzzyCompare(1 + is.width, 1 + was.width + expected[2]));
        QVERIFY(qFuzzyCompare(1 + is.height, 1 + was.height + expected[3]));
        designer.undo();
        QVERIFY(*designer.canvas()->currentObject() == was);
    }

    void property_edits_reach_the_file_and_undo_in_one_step()
    {
        ScriptedMessages messages;
        QString path = freshCopy(QStringLiteral("ldht.rmf"));
        ReportDesigner designer(path);
        designer.show();
        designer.canvas()->select(0, 0);
        QString oldText = designer.canvas()->currentObject()->text;
        auto* text = designer.findChild<QPlainTextEdit*>(QStringLiteral("ObjTextEdt"));
        QCOMPARE(text->toPlainText(), oldText);
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("ABC"));
        designer.findChild<QDoubleSpinBox*>(QStringLiteral("ObjSizeSpin"))->setValue(20);
        auto* align = designer.findChild<QComboBox*>(QStringLiteral("ObjHAlignCmb"));
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the signal is emitted by hand.
        align->setCurrentIndex(2);
        emit align->activated(2);
        QVERIFY(designer.save());

        ReportTemplate reloaded = ReportTemplate::load(path);
        const ReportObject* saved = &reloaded.bands[0].objects[0];
        QCOMPARE(saved->text, QStringLiteral("ABC"));
        QCOMPARE(saved->font.size, 20.0);
        QVERIFY(saved->align & Qt::AlignRight);

        // Undo runs backwards through the edits and still works after saving. The letters typed in
        // a row count as one step, so the third undo brings back the whole old text.
        designer.undo(); // alignment
        designer.undo(); // size
        QCOMPARE(designer.canvas()->currentObject()->text, QStringLiteral("ABC"));
        designer.undo(); // the three typed letters at once
        QCOMPARE(designer.canvas()->currentObject()->text, oldText);
        designer.redo();
        QCOMPARE(designer.canvas()->currentObject()->text, QStringLiteral("ABC"));
    }

    void objects_are_added_and_deleted_in_the_selected_band()
    {
        ScriptedMessages messages;
        QString path = freshCopy(QStringLiteral("birthalert.rmf"));
        ReportTemplate before = ReportTemplate::load(path);
        ReportDesigner designer(path);
        designer.show();
        int detail = 2;
        // Guards the fixed index: if the delivered template gets another band order, the test
        // stops here and not at a puzzling count.
        QCOMPARE(before.bands[detail].kind, BandKind::Detail);
        // An object index of -1 selects the band itself, and the new objects go into it.
        designer.canvas()->select(detail, -1);
        designer.addObject(ObjectKind::Picture);
        designer.addObject(ObjectKind::Text, QStringLiteral("[Name]"));
        QCOMPARE(designer.report().bands[detail].objects.size(), before.bands[detail].objects.size() + 2);
        QVERIFY(designer.report().bands[detail].height >= 42); // grew to hold the picture
        // Removes the text, which was added last and is therefore the selected object. One of the
        // two new objects remains, the picture, with its field set to Photo.
        designer.deleteSelected();
        QVERIFY(designer.save());
        ReportTemplate after = ReportTemplate::load(path);
        QCOMPARE(after.bands[detail].objects.size(), before.bands[detail].objects.size() + 1);
        QCOMPARE(after.bands[detail].objects.last().kind, ObjectKind::Picture);
        QCOMPARE(after.bands[detail].objects.last().field, QStringLiteral("Photo"));
    }

    void closing_with_changes_asks_whether_to_save_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("save") << true;
        QTest::newRow("discard") << false;
    }

    void closing_with_changes_asks_whether_to_save()
    {
        QFETCH(bool, answer);
        ScriptedMessages messages;
        // The answer must be queued before reject(), which asks the question while it runs.
        messages.answerNext(answer);
        QString path = freshCopy(QStringLiteral("gangwei.rmf"));
        ReportTemplate before = ReportTemplate::load(path);
        ReportDesigner designer(path);
        designer.show();
        designer.canvas()->select(0, 0);
        designer.deleteSelected();
        designer.reject();
        QCOMPARE(messages.lastText(), QStringLiteral("报表已修改，要保存修改吗？"));
        QCOMPARE(designer.isVisible(), false);
        ReportTemplate after = ReportTemplate::load(path);
        // Saving must leave a changed file and discarding an unchanged one, so equality is the
        // opposite of the answer.
        QCOMPARE(after == before, !answer);
    }
};

// The designer consists of widgets, so the tests need the full application object that this macro
// creates.
QTEST_MAIN(ReportDesignerTest)
#include "tst_report_designer.moc"
