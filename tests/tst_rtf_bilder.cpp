// Pictures in RTF: as Word and LibreOffice write them, pictures the program cannot draw, the
// document's budget of decoded pixels, and our own pictures back pixel for pixel.
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"
#include "support/TextFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// Follows a picture between RTF and QTextDocument by two things in the result: the image format in
// the text, which gives the displayed size and a name, and the image resource under that name,
// which gives the pixels. The data-driven tests feed RTF to the reader, while the round trips
// start from a document, let the writer make the RTF and read that back. picturesOf turns a
// document into a list of strings, so that number, order, colour, size and grey boxes are compared
// in one go. The tests share no state, since each builds its own documents.
class TstRtfBilder : public QObject {
    Q_OBJECT

private slots:
    void roundTripImage();

    // Qt Test pairs the two slots by name and runs readImage once for each row of readImage_data,
    // so a renamed test needs its _data slot renamed too.
    void readImage_data();
    void readImage();

    void pictures_data();
    void pictures();
    void picturesWithinTheDocumentsBudget();
    void picturesRoundTripPixelForPixel();
};

// ---- a picture through our writer and back ---------------------------------------------------

void TstRtfBilder::roundTripImage()
{
    // Width and height differ and one half-transparent pixel sits inside the plain fill, so
    // swapped sides or a lost alpha channel would show in the final comparison.
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30));
    img.setPixelColor(3, 2, QColor(250, 0, 0, 128));
    QTextDocument in;
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("karte.png")), img);
    QTextCursor c(&in);
    c.insertText(QStringLiteral("Bild: "));
    QTextImageFormat f;
    f.setName(QStringLiteral("karte.png"));
    // Twice the pixel size, 14 x 10 for 7 x 5: the displayed size and the pixels have to travel
    // separately, and neither may be worked out from the other.
    f.setWidth(14);
    f.setHeight(10);
    c.insertImage(f);
    c.insertText(QStringLiteral(" Ende"));

    QTextDocument out;
    roundTrip(in, out);
    QCOMPARE(out.toPlainText(), in.toPlainText());
    // "Bild: " fills positions 0 to 5, so the picture's placeholder character is at 6.
    const QTextCharFormat got = formatAt(out, 6);
    QVERIFY(got.isImageFormat());
    const QTextImageFormat gotImage = got.toImageFormat();
    QCOMPARE(gotImage.width(), 14.0);
    QCOMPARE(gotImage.height(), 10.0);
    const QImage back = out.resource(QTextDocument::ImageResource, QUrl(gotImage.name())).value<QImage>();
    // QImage's comparison also takes the pixel format into account, and a decoded picture may come
    // in another one than ARGB32, hence the conversion first.
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), img);
}

// ---- pictures in small pieces ----------------------------------------------------------------

void TstRtfBilder::readImage_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("size");
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    {
        // The buffer writes straight into png and is gone at the end of the block, before the
        // bytes are used below.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
    }
    // Goals are in twips, 15 to a pixel at 96 pixels per inch: 900 / 15 = 60 and 450 / 15 = 30.
    // They win over the 4 x 2 of \picw and \pich.
    QTest::newRow("png hex with goal size")
        << "{\\rtf1 {\\pict\\pngblip\\picw4\\pich2\\picwgoal900\\pichgoal450 " + png.toHex() + "}}" << QSizeF(60, 30);
    QTest::newRow("jpeg, natural size") << "{\\rtf1 {\\pict\\jpegblip " + jpeg.toHex() + "}}" << QSizeF(4, 2);
    // The scale is a percentage applied to the goal: 60 * 50 / 100 = 30 wide and 30 * 200 / 100 =
    // 60 high.
    QTest::newRow("scaled") << "{\\rtf1 {\\pict\\pngblip\\picscalex50\\picscaley200\\picwgoal900\\pichgoal450 "
                                   + png.toHex() + "}}"
                            << QSizeF(30, 60);
    // After \bin, its number and one space come raw bytes. The reader has to count them, because a
    // byte of the PNG may happen to be a brace or a backslash.
    QTest::newRow("binary data") << "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}}"
                                 << QSizeF(4, 2);
    // The digits 00ff of \blipuid sit in a group of their own inside the picture and must not get
    // into its data. Reading \nonshppict as well could show the same picture twice.
    QTest::newRow("shppict used, nonshppict skipped")
        << "{\\rtf1 {\\*\\shppict{\\pict{\\*\\blipuid 00ff}\\pngblip " + png.toHex()
               + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}"
        << QSizeF(4, 2);
}

void TstRtfBilder::readImage()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, size);
    QTextDocument doc;
    mustRead(rtf, doc);
    // Exactly one placeholder character means one picture, and no hex digits or group contents
    // that slipped into the text.
    QCOMPARE(doc.toPlainText(), QString(QChar::ObjectReplacementCharacter));
    const QTextCharFormat f = formatAt(doc, 0);
    QVERIFY(f.isImageFormat());
    QCOMPARE(QSizeF(f.toImageFormat().width(), f.toImageFormat().height()), size);
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
    // Only the pixel size is compared, not the colours, because one row holds a JPEG, which does
    // not keep colours exactly.
    QCOMPARE(img.size(), QSize(4, 2));
}

// ---- pictures as Word and LibreOffice write them ---------------------------------------------

namespace {

// PNG is the default because it is lossless: the colour filled in here can be compared by its
// exact name after reading.
QByteArray filled(QColor color, const char* format = "PNG")
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(color);
    return encoded(img, format);
}

// What each picture of the document shows: "rgb(w x h)" for a picture with its colour
// at the top left, "grau(w x h)" for the grey box that stands for one; sizes in pixels.
QStringList picturesOf(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (!cf.isImageFormat())
                continue;
            const QTextImageFormat f = cf.toImageFormat();
            const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            // arg() writes a double in its short form, so 60.0 becomes "60" while 60.4 keeps its
            // fraction.
            const QString size = QStringLiteral("(%1x%2)").arg(f.width()).arg(f.height());
            // The alternative text tells the two kinds apart: a grey box carries one, a picture
            // that was read does not.
            if (!f.stringProperty(QTextFormat::ImageAltText).isEmpty())
                out << QStringLiteral("grau") + size;
            else
                out << img.pixelColor(0, 0).name() + size;
        }
    }
    return out;
}

} // namespace

void TstRtfBilder::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("pictures");
    // Where a row holds both colours, they mark which of several candidates was taken: a wrong
    // choice shows as another colour name, a missed skip as an extra entry.
    const QByteArray blue = filled(Qt::blue).toHex();
    const QByteArray red = filled(Qt::red).toHex();
    QTest::newRow("Word: shppict with a WMF in nonshppict")
        << "{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\picwgoal900\\pichgoal450 " + blue
               + "}}{\\nonshppict{\\pict\\wmetafile8\\picw1270\\pich635 0102}}}"
        << QStringList{"#0000ff(60x30)"};
    QTest::newRow("a bare PNG without sizes")
        << "{\\rtf1 {\\pict\\pngblip " + blue + "}}" << QStringList{"#0000ff(4x2)"};
    // With both sizes given the goal counts: 1500 / 15 = 100 and 750 / 15 = 50.
    QTest::newRow("a WMF alone: grey box of its goal")
        << QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1500\\pichgoal750 0100090000}}")
        << QStringList{"grau(100x50)"};
    // Without a goal \picw and \pich have to do: 2540 hundredths of a millimetre are one inch,
    // thus 96 pixels, and 1270 are 48.
    QTest::newRow("an EMF with its size in hundredths of a millimetre")
        << QByteArray("{\\rtf1 {\\pict\\emfblip\\picw2540\\pich1270 01000000}}") << QStringList{"grau(96x48)"};
    // Three pictures belong to this one object: the fill, pib and the fallback in \shprslt. Just
    // pib may appear, with 900 / 15 = 60 by 450 / 15 = 30 pixels.
    QTest::newRow("LibreOffice: floating picture once, from pib")
        << "{\\rtf1 A{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright900\\shpbottom450{\\sp{\\sn shapeType}{\\sv 75}}"
           "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip "
               + red + "}}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal900\\pichgoal450 " + blue
               + "}}}}{\\shprslt{\\*\\shppict{\\pict\\pngblip " + red + "}}}}B}"
        << QStringList{"#0000ff(60x30)"};
    QTest::newRow("LibreOffice's anchored picture, the size of its frame")
        << readFile(fixture(QStringLiteral("libreoffice-schwebend.rtf"))) << QStringList{"#c81e1e(60.4x40.2)"};
    QTest::newRow("a drawing object without pib: its fallback")
        << "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt{\\pict\\pngblip " + red + "}}}}"
        << QStringList{"#ff0000(4x2)"};
    // The first object has a pib, so its fallback is dropped; the second has none and needs its
    // own. What was noted for the first must not carry over.
    QTest::newRow("two objects, each once") << "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip "
                                                   + blue + "}}}}{\\shprslt{\\pict\\pngblip " + red
                                                   + "}}}{\\shp{\\*\\shpinst}{\\shprslt{\\pict\\pngblip " + red + "}}}}"
                                            << QStringList{"#0000ff(4x2)", "#ff0000(4x2)"};
    // Characters that are not hex digits are passed over without upsetting the pairs, and the lone
    // 7 at the end has no partner and does no harm to the complete PNG before it.
    QTest::newRow("odd and non-hex digits")
        << "{\\rtf1 {\\pict\\pngblip zz " + blue + "x 7}}" << QStringList{"#0000ff(4x2)"};
    // 60 hex digits are 30 bytes, which end inside the PNG's first chunk, so nothing can be
    // decoded. The goal still gives a box of 300 / 15 = 20 by 150 / 15 = 10.
    QTest::newRow("cut picture with a goal: grey box")
        << "{\\rtf1 {\\pict\\pngblip\\picwgoal300\\pichgoal150 " + blue.left(60) + "}}" << QStringList{"grau(20x10)"};
    QTest::newRow("cut picture without a size: nothing")
        << "{\\rtf1 {\\pict\\pngblip " + blue.left(60) + "}}" << QStringList{};
    // Both closing braces are missing but the picture's data is complete, so the reader has to
    // finish an open picture at the end of the input.
    QTest::newRow("file ends inside the picture") << "{\\rtf1 {\\pict\\pngblip " + blue << QStringList{"#0000ff(4x2)"};
    QTest::newRow("goal of zero: the picture's own size")
        << "{\\rtf1 {\\pict\\pngblip\\picwgoal0\\pichgoal0 " + blue + "}}" << QStringList{"#0000ff(4x2)"};
    // A box needs a size from somewhere; with neither goal nor \picw and \pich the picture leaves
    // no trace, and reading still succeeds.
    QTest::newRow("WMF without any size: nothing") << QByteArray("{\\rtf1 {\\pict\\wmetafile8 0100}}") << QStringList{};
    QTest::newRow("unknown kind: nothing") << QByteArray("{\\rtf1 {\\pict 0100}}") << QStringList{};
}

void TstRtfBilder::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, pictures);
    QTextDocument doc;
    mustRead(rtf, doc);
    // The lists are compared in document order, so a picture in the wrong place fails as well as a
    // missing one.
    QCOMPARE(picturesOf(doc), pictures);
    // a grey box says what it stands for
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                QVERIFY(
                    !doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                         .value<QImage>()
                         .isNull());
}

void TstRtfBilder::picturesWithinTheDocumentsBudget()
{
    // A picture of 72 million pixels (288 MB decoded) is a grey box of its size; of pictures
    // of 64 MB each, the first four are shown, the fifth is beyond the document's 256 MB.
    QImage huge(9000, 8000, QImage::Format_Mono);
    // One bit per pixel keeps the test's own image near 9 MB, and the even fill packs into a small
    // PNG; the size counts only once the reader decodes it to four bytes per pixel.
    huge.fill(0);
    QImage large(4096, 4096, QImage::Format_Mono);
    large.fill(1);
    const QByteArray hugeHex = encoded(huge, "PNG").toHex();
    const QByteArray largeHex = encoded(large, "PNG").toHex();
    QByteArray rtf = "{\\rtf1 {\\pict\\pngblip " + hugeHex + "}";
    // 4096 * 4096 * 4 bytes are 64 MB, so four pictures fill the budget to the last byte and still
    // fit. The bytes are the same five times over, yet each picture counts anew.
    for (int i = 0; i < 5; ++i)
        rtf += "{\\pict\\pngblip\\picwgoal1500\\pichgoal1500 " + largeHex + "}";
    rtf += "}";
    QTextDocument doc;
    mustRead(rtf, doc);
    const QStringList got = picturesOf(doc);
    QCOMPARE(got.size(), 6);
    // The RTF names no size for this one, so 9000 x 8000 has to come from the picture itself.
    // Being refused, it must not use up any budget for those after it.
    QCOMPARE(got.first(), QStringLiteral("grau(9000x8000)"));
    // The four are compared with the first of them, which leaves the colour open; the next check
    // makes sure that they are not four grey boxes.
    QCOMPARE(got.mid(1, 4), QStringList(4, got.at(1)));
    QVERIFY(!got.at(1).startsWith(u"grau"));
    QCOMPARE(got.last(), QStringLiteral("grau(100x100)"));
}

void TstRtfBilder::picturesRoundTripPixelForPixel()
{
    // PNG and JPEG pictures, as images and as the bytes a file gave, come back with the same pixels.
    QImage photo(64, 48, QImage::Format_RGB32);
    // The factors keep the channels in range, 63 * 4 = 252 and 47 * 5 = 235, and neighbouring
    // pixels differ, so a shifted or mirrored picture gets another hash.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixelColor(x, y, QColor(x * 4, y * 5, (x * y) % 256));
    QImage alpha(5, 7, QImage::Format_ARGB32);
    alpha.fill(QColor(10, 200, 30, 90));
    alpha.setPixelColor(2, 3, QColor(250, 0, 0, 255));
    const QByteArray jpeg = encoded(photo, "JPEG");
    const QByteArray png = encoded(photo, "PNG");
    // Conversion to ARGB32 comes first, so that equal pixels give equal hashes whatever format the
    // decoder chose; a row then has exactly width * 4 bytes.
    const auto hashOf = [](const QImage& img) {
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int y = 0; y < argb.height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
        return h.result().toHex();
    };
    QTextDocument in;
    // The first two resources are encoded file bytes, the third is a QImage: the writer has to
    // cope with both kinds.
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.jpg")), jpeg);
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.png")), png);
    in.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("alpha")), alpha);
    QTextCursor c(&in);
    const QStringList names{QStringLiteral("foto.jpg"), QStringLiteral("foto.png"), QStringLiteral("alpha")};
    for (const QString& name : names) {
        c.insertText(name + u' ');
        c.insertImage(name);
    }
    const QByteArray bytes = rtf::write(in);
    // The QImage has no encoded bytes to pass on and is written as PNG, which makes two with
    // foto.png.
    QCOMPARE(bytes.count("\\jpegblip"), 1);
    QCOMPARE(bytes.count("\\pngblip"), 2);
    // 64 hex digits are the first 32 bytes of the JPEG, expected in lower case and without a line
    // break between them.
    QVERIFY2(bytes.contains(jpeg.toHex().left(64)), "JPEG bytes go into the file as they are");

    QTextDocument out;
    mustRead(bytes, out);
    QStringList got;
    for (QTextBlock b = out.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                got << hashOf(
                    out.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .value<QImage>());
    // JPEG loses detail when encoded, so the yardstick is the decoded JPEG and not photo; PNG is
    // lossless and is measured against photo itself.
    QImage fromJpeg;
    QVERIFY(fromJpeg.loadFromData(jpeg, "JPEG"));
    QCOMPARE(got, (QStringList{hashOf(fromJpeg), hashOf(photo), hashOf(alpha)}));
}

QTEST_MAIN(TstRtfBilder)
#include "tst_rtf_bilder.moc"
