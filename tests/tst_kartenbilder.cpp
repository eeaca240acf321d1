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

// "@2x" names the picture drawn at twice the pixels for high-resolution screens.
QStringList largeFaces(const QString& at = {})
{
    QStringList files;
    for (int n = 1; n <= 78; ++n)
        files << appdir + QStringLiteral("/karten/karte%1%2.gif").arg(n).arg(at);
    return files;
}

QStringList smallFaces(const QString& at = {})
{
    QStringList files;
    for (int n = 1; n <= 78; ++n)
        files << appdir + QStringLiteral("/kartens/karte%1%2.gif").arg(n).arg(at);
    return files;
}

QString back(const QString& at = {}) { return appdir + QStringLiteral("/kartens/rueckseite%1.gif").arg(at); }

// Every picture of the data folder as its 1x and 2x file.
QList<std::pair<QString, QString>> sharpPairs()
{
    QList<std::pair<QString, QString>> pairs;
    const QStringList large = largeFaces(), large2 = largeFaces("@2x");
    const QStringList small = smallFaces(), small2 = smallFaces("@2x");
    for (int i = 0; i < large.size(); ++i)
        pairs.append({large[i], large2[i]});
    for (int i = 0; i < small.size(); ++i)
        pairs.append({small[i], small2[i]});
    pairs.append({back(), back("@2x")});
    return pairs;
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
        QTest::newRow("kartens/rueckseite.gif") << back() << smallSize;
        for (const auto& [normal, sharp] : sharpPairs()) {
            const QString name = QFileInfo(sharp).dir().dirName() + "/" + QFileInfo(sharp).fileName();
            QTest::newRow(qPrintable(name)) << sharp << (sharp.contains("/karten/") ? largeSize : smallSize) * 2;
        }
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
        QTest::newRow("small faces and back") << (smallFaces() << back()) << 25;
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
                QVERIFY2(d >= minimum,
                         qPrintable(QStringLiteral("%1 and %2 differ in only %3 pixels")
                                        .arg(QFileInfo(files[i]).fileName(), QFileInfo(files[j]).fileName())
                                        .arg(d)));
            }
    }

    // The 2x file must be the same card, only sharper: brought down to the 1x size
    // it may differ from its 1x file in edges and dithering, but far less than from
    // any other picture of its set.
    void sharpPictureIsTheSameCard_data()
    {
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("sharp");
        for (const auto& [normal, sharp] : sharpPairs())
            QTest::newRow(qPrintable(QFileInfo(sharp).dir().dirName() + "/" + QFileInfo(sharp).fileName()))
                << normal << sharp;
    }

    void sharpPictureIsTheSameCard()
    {
        QFETCH(QString, normal);
        QFETCH(QString, sharp);
        static const QHash<QString, QImage> normals = [] {
            QHash<QString, QImage> images;
            for (const auto& pair : sharpPairs())
                images.insert(pair.first, readGif(pair.first));
            return images;
        }();
        const QImage one = normals.value(normal);
        const QImage two = readGif(sharp);
        QVERIFY(!one.isNull() && !two.isNull());
        const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int own = visiblyDifferentPixels(one, down);
        for (auto other = normals.cbegin(); other != normals.cend(); ++other) {
            if (other.key() == normal || other.value().size() != one.size())
                continue;
            const int d = visiblyDifferentPixels(other.value(), down);
            QVERIFY2(2 * own < d, qPrintable(QStringLiteral("looks more like %1 (%2 pixels off) than like %3 (%4)")
                                                 .arg(QFileInfo(other.key()).fileName())
                                                 .arg(d)
                                                 .arg(QFileInfo(normal).fileName())
                                                 .arg(own)));
        }
    }

    void backLooksTheSameUpsideDown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("rueckseite.gif") << back();
        QTest::newRow("rueckseite@2x.gif") << back("@2x");
    }

    void backLooksTheSameUpsideDown()
    {
        QFETCH(QString, path);
        const QImage image = readGif(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.mirrored(true, true), image);
    }

    void builtInPictures_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("karte1.gif") << ":/bilder/karte1.gif" << largeSize;
        QTest::newRow("logo.gif") << ":/bilder/logo.gif" << QSize(259, 287);
        QTest::newRow("karte1@2x.gif") << ":/bilder/karte1@2x.gif" << largeSize * 2;
        QTest::newRow("logo@2x.gif") << ":/bilder/logo@2x.gif" << QSize(259, 287) * 2;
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

    void viewerPictureIsTheFirstCard_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("1x") << QString();
        QTest::newRow("2x") << QStringLiteral("@2x");
    }

    void viewerPictureIsTheFirstCard()
    {
        QFETCH(QString, at);
        QImage builtIn(":/bilder/karte1" + at + ".gif");
        QVERIFY(!builtIn.isNull());
        QCOMPARE(builtIn.convertToFormat(QImage::Format_RGB32), readGif(appdir + "/karten/karte1" + at + ".gif"));
    }

    // Desktops that show the program large on high-resolution screens ask for 512 px.
    void iconForLargeScreens()
    {
        const QImage icon(QStringLiteral(VELMORA_GENERATED_DIR "/icon-512.png"));
        QCOMPARE(icon.size(), QSize(512, 512));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(256, 256)), 255);
    }
};

QTEST_GUILESS_MAIN(TstKartenbilder)
#include "tst_kartenbilder.moc"
