/*
 * Tests the camera window without needing a camera. Frames are pushed straight into OnFrame, and
 * the capture, clear, save and cancel buttons are clicked. TakePicture is driven through a
 * TModalScript and must hand back the last captured picture on save and nothing on cancel. When no
 * camera exists, the preview must say so, and saving with nothing taken must keep the window open.
 */
#include "app/controls/LwComboBox.h"
#include "holdings/photos/PicapFrm.h"
#include "project/ModalScript.h"

#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QVideoFrameFormat>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A frame as a camera delivers it: 4 bytes a pixel, one colour.
QVideoFrame frame(QSize size, QRgb colour)
{
    // Builds a mapped video frame of the requested size filled with one colour. It returns an
    // empty frame if mapping fails.
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();
    for (int y = 0; y < size.height(); ++y) {
        // Rows are addressed through bytesPerLine because a row may be padded past width × 4. On a
        // little-endian machine, a quint32 such as 0xff2080c0 lands in memory as the bytes c0 80
        // 20 ff, which is blue, green, red, then the unused byte.
        auto* line = reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0));
        for (int x = 0; x < size.width(); ++x)
            line[x] = colour;
    }
    frame.unmap();
    return frame;
}

} // namespace

class tst_PicapFrm : public QObject
{
    Q_OBJECT

private slots:
    // This test only runs on a machine with no video input, because it checks the empty-device
    // state.
    void withoutCameraThePreviewSaysSo()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        TPicapFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), u"照相"_s);
        QCOMPARE(form.cbxDevice1()->count(), 0);
        QVERIFY(form.lblNoCamera1()->isVisible());
        QCOMPARE(form.lblNoCamera1()->text(), u"没有找到摄像头"_s);
        QVERIFY(!form.PreviewOpen());
        QCOMPARE(form.imgPicture1()->text(), u"没 有 图 像"_s);

        form.btnCapture1()->click();
        QVERIFY(form.Picture().isNull());
        QCOMPARE(form.imgPicture1()->text(), u"没 有 图 像"_s);
        // nothing to save: the window stays open
        bool asked = false;
        // The accept callback is still called when nothing was captured. It returns false for a
        // null image, so the window stays open.
        form.SetOnAccept([&asked](const QImage& image) {
            asked = true;
            return !image.isNull();
        });
        form.btnSave1()->click();
        QVERIFY(asked);
        QVERIFY(form.isVisible());
    }

    void deviceWithoutDescriptionIsNamedGenerically()
    {
        // A default-constructed device has no description, so DeviceName falls back to a fixed
        // name. Real devices must never produce an empty name.
        QCOMPARE(TPicapFrm::DeviceName(QCameraDevice()), u"USB 视频设备"_s);
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            QVERIFY(!TPicapFrm::DeviceName(device).isEmpty());
    }

    void captureClearAndSave()
    {
        QImage taken;
        TModalScript script;
        script.Then(u"PicapFrm"_s, [](QWidget* window) {
            auto* form = qobject_cast<TPicapFrm*>(window);
            QVERIFY(form);
            // The frame is fed directly, as if from a camera, so the test does not depend on real
            // hardware.
            form->OnFrame(frame(QSize(64, 48), 0xff2080c0));
            form->btnCapture1()->click();
            QCOMPARE(form->Picture().size(), QSize(64, 48));
            // Captured pixel (0x20, 0x80, 0xc0) matches the colour written into the BGRX frame, so
            // channel order is kept.
            QCOMPARE(form->Picture().pixel(10, 10), QColor(0x20, 0x80, 0xc0).rgb());
            QVERIFY(!form->imgPicture1()->pixmap().isNull());

            form->btnClear1()->click();
            QVERIFY(form->Picture().isNull());
            QCOMPARE(form->imgPicture1()->text(), u"没 有 图 像"_s);
            form->btnSave1()->click(); // nothing taken: stays
            QVERIFY(form->isVisible());

            form->OnFrame(frame(QSize(32, 24), 0xff000000));
            form->btnCapture1()->click();
            // This save follows a capture, so it accepts and closes the window, ending
            // TakePicture.
            form->btnSave1()->click();
        });
        // TakePicture returns true and fills the image with the last capture, 32×24, not the
        // cleared 64×48 one.
        QVERIFY(TakePicture(taken));
        QVERIFY(script.Finished());
        QCOMPARE(taken.size(), QSize(32, 24));

        TModalScript cancel;
        // Cancel makes TakePicture return false and leaves the image null.
        cancel.Then(u"PicapFrm"_s, [](QWidget* window) { qobject_cast<TPicapFrm*>(window)->btnCancel1()->click(); });
        QImage none;
        QVERIFY(!TakePicture(none));
        QVERIFY(none.isNull());
    }
};

QTEST_MAIN(tst_PicapFrm)
#include "tst_picapfrm.moc"
