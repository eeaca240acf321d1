// The deck's pictures as the build leaves them in the application folder, and the
// ones compiled into the program.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

const QString appdir = QStringLiteral(VELMORA_APPDIR);
const QSize largeSize(250, 389);
const QSize smallSize(50, 78);

QImage readGif(const QString& path)
{
    QImageReader reader(path, "gif");
    reader.setAutoDetectImageFormat(false); // a PNG under a .gif name must not pass
    QImage image = reader.read();
    if (image.isNull())
        qWarning("%s: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image.convertToFormat(QImage::Format_RGB32);
}

QStringList largeFaces()
{
    QStringList files;
    for (int n = 1; n <= 78; ++n)
        files << appdir + QStringLiteral("/karten/karte%1.gif").arg(n);
    return files;
}

QStringList smallFaces()
{
    QStringList files;
    for (int n = 1; n <= 78; ++n)
        files << appdir + QStringLiteral("/kartens/karte%1.gif").arg(n);
    return files;
}

// Pixels whose colour moved by more than dithering noise would move it.
int visiblyDifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qAbs(qRed(la[x]) - qRed(lb[x])) + qAbs(qGreen(la[x]) - qGreen(lb[x]))
                        + qAbs(qBlue(la[x]) - qBlue(lb[x]));
            count += d > 96;
        }
    }
    return count;
}

} // namespace

class TstKartenbilder : public QObject {
    Q_OBJECT

private slots:
    void everyFileIsAGifOfItsSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const QString& f : largeFaces())
            QTest::newRow(qPrintable("karten/" + QFileInfo(f).fileName())) << f << largeSize;
        for (const QString& f : smallFaces())
            QTest::newRow(qPrintable("kartens/" + QFileInfo(f).fileName())) << f << smallSize;
        QTest::newRow("kartens/rueckseite.gif") << appdir + "/kartens/rueckseite.gif" << smallSize;
    }

    void everyFileIsAGifOfItsSize()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray head = file.read(6);
        QVERIFY2(head == "GIF87a" || head == "GIF89a", head.constData());
        // Every user of the program must be able to read the data folder.
        QVERIFY(file.permissions().testFlag(QFileDevice::ReadOther));
        file.close();
        const QImage image = readGif(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
    }

    // Every card must be recognisable on its own: no two pictures of a set alike,
    // and not merely different in the dithering. The small set includes the back.
    void facesAllDiffer_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("minimum"); // visibly different pixels in any pair
        QTest::newRow("large faces") << largeFaces() << 400;
        QTest::newRow("small faces and back") << (smallFaces() << appdir + "/kartens/rueckseite.gif") << 25;
    }

    void facesAllDiffer()
    {
        QFETCH(QStringList, files);
        QFETCH(int, minimum);
        QList<QImage> images;
        for (const QString& f : files) {
            images << readGif(f);
            QVERIFY2(!images.last().isNull(), qPrintable(f));
        }
        for (int i = 0; i < images.size(); ++i)
            for (int j = i + 1; j < images.size(); ++j) {
                const int d = visiblyDifferentPixels(images[i], images[j]);
                QVERIFY2(d >= minimum, qPrintable(QStringLiteral("%1 and %2 differ in only %3 pixels")
                                                      .arg(QFileInfo(files[i]).fileName(),
                                                           QFileInfo(files[j]).fileName())
                                                      .arg(d)));
            }
    }

    void backLooksTheSameUpsideDown()
    {
        const QImage back = readGif(appdir + "/kartens/rueckseite.gif");
        QVERIFY(!back.isNull());
        QCOMPARE(back.mirrored(true, true), back);
    }

    void builtInPictures_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("karte1.gif") << ":/bilder/karte1.gif" << largeSize;
        QTest::newRow("logo.gif") << ":/bilder/logo.gif" << QSize(259, 287);
        for (int s : {32, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("icon-%1.png").arg(s)))
                << QStringLiteral(":/bilder/icon-%1.png").arg(s) << QSize(s, s);
    }

    void builtInPictures()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        QImageReader reader(resource);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        QCOMPARE(QImageReader::imageFormat(resource), QByteArray(resource.endsWith(".gif") ? "gif" : "png"));
        if (resource.contains("icon")) {
            // The icon is a card on a clear ground, so a desktop can put it on anything.
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QVERIFY(qAlpha(image.pixel(size.width() / 2, size.height() / 2)) == 255);
        }
    }

    void viewerPictureIsTheFirstCard()
    {
        QImage builtIn(":/bilder/karte1.gif");
        QVERIFY(!builtIn.isNull());
        QCOMPARE(builtIn.convertToFormat(QImage::Format_RGB32), readGif(appdir + "/karten/karte1.gif"));
    }
};

QTEST_GUILESS_MAIN(TstKartenbilder)
#include "tst_kartenbilder.moc"
