#include "catalogue/Legemusterformat.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace legemusterformat {

namespace {

using legemuster::Muster;
using legemuster::Position;

ui::Failure nichtLesbar(const QString& grund)
{
    return ui::Failure{QStringLiteral("Legemuster nicht lesbar"), QString(), grund};
}

QJsonObject alsObjekt(const Muster& m)
{
    QJsonArray positionen;
    for (const Position& p : m.positionen) {
        QJsonObject o{{QStringLiteral("nummer"), p.nummer},
                      {QStringLiteral("name"), p.name},
                      {QStringLiteral("links"), p.links},
                      {QStringLiteral("oben"), p.oben}};
        if (!p.bedeutung.isEmpty())
            o.insert(QStringLiteral("bedeutung"), p.bedeutung);
        if (p.quer)
            o.insert(QStringLiteral("quer"), true);
        positionen.append(o);
    }
    return QJsonObject{{QStringLiteral("format"), QLatin1String(kennung)},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("name"), m.name},
                       {QStringLiteral("beschreibung"), m.beschreibung},
                       {QStringLiteral("vorlage"), m.vorlage},
                       {QStringLiteral("positionen"), positionen}};
}

// A text field that may be missing; anything but a string is an error.
bool textFeld(const QJsonObject& o, const QString& schluessel, QString& ziel)
{
    const QJsonValue v = o.value(schluessel);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    ziel = v.toString();
    return true;
}

ui::Result<Muster> ausObjekt(const QJsonObject& o)
{
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kennung))
        return nichtLesbar(QStringLiteral("Die Datei ist kein Velmora-Legemuster."));
    const QJsonValue v = o.value(QStringLiteral("version"));
    if (!v.isDouble() || v.toDouble() != version)
        return nichtLesbar(v.isDouble() ? QStringLiteral("Die Datei hat die Formatversion %1; dieses Programm "
                                                         "kennt nur Version %2.")
                                              .arg(v.toDouble())
                                              .arg(version)
                                        : QStringLiteral("Die Datei nennt keine Formatversion."));
    Muster m;
    if (!o.value(QStringLiteral("name")).isString())
        return nichtLesbar(QStringLiteral("Das Legemuster hat keinen Namen."));
    m.name = o.value(QStringLiteral("name")).toString();
    if (!textFeld(o, QStringLiteral("beschreibung"), m.beschreibung)
        || !textFeld(o, QStringLiteral("vorlage"), m.vorlage))
        return nichtLesbar(QStringLiteral("Beschreibung und Vorlage müssen Text sein."));
    const QJsonValue liste = o.value(QStringLiteral("positionen"));
    if (!liste.isArray())
        return nichtLesbar(QStringLiteral("Das Legemuster hat keine Positionen."));
    const QJsonArray positionen = liste.toArray();
    // Counted before anything is built from them.
    if (positionen.size() > legemuster::hoechstePositionen)
        return nichtLesbar(QStringLiteral("Das Legemuster hat %1 Positionen; erlaubt sind höchstens %2.")
                               .arg(positionen.size())
                               .arg(legemuster::hoechstePositionen));
    for (const QJsonValue& eintrag : positionen) {
        const QJsonObject po = eintrag.toObject();
        const QJsonValue nummer = po.value(QStringLiteral("nummer"));
        const QJsonValue links = po.value(QStringLiteral("links"));
        const QJsonValue oben = po.value(QStringLiteral("oben"));
        const QJsonValue quer = po.value(QStringLiteral("quer"));
        const qsizetype stelle = m.positionen.size() + 1;
        if (!eintrag.isObject() || !nummer.isDouble() || !links.isDouble() || !oben.isDouble()
            || !(quer.isUndefined() || quer.isBool()))
            return nichtLesbar(QStringLiteral("Die %1. Position ist unvollständig (Nummer, links, oben).").arg(stelle));
        const double n = nummer.toDouble();
        if (n != std::floor(n) || n < 1 || n > legemuster::hoechstePositionen)
            return nichtLesbar(QStringLiteral("Die %1. Position hat keine gültige Nummer.").arg(stelle));
        Position p;
        p.nummer = int(n);
        p.links = links.toDouble();
        p.oben = oben.toDouble();
        p.quer = quer.toBool(false);
        if (!textFeld(po, QStringLiteral("name"), p.name) || !textFeld(po, QStringLiteral("bedeutung"), p.bedeutung))
            return nichtLesbar(QStringLiteral("Name und Bedeutung der %1. Position müssen Text sein.").arg(stelle));
        m.positionen << p;
    }
    if (const std::optional<QString> grund = legemuster::fehler(m))
        return nichtLesbar(*grund);
    return m;
}

ui::Result<Muster> ausJson(const QByteArray& bytes)
{
    if (bytes.size() > legemuster::hoechsteGroesse)
        return nichtLesbar(QStringLiteral("Die Datei ist größer als %1 KB.").arg(legemuster::hoechsteGroesse / 1024));
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return nichtLesbar(QStringLiteral("Die Datei ist kein gültiges JSON."));
    return ausObjekt(doc.object());
}

QString teilName(int i) { return QString::fromUtf16(eigenschaftDefinition) + QStringLiteral("-%1").arg(i); }

// Blanks that stand beside another blank become JSON escapes, so that every blank left
// has other characters on both sides and a cut can always step past it. Outside strings
// the compact form has no blanks at all.
QString ohneLeerlaeufe(const QString& json)
{
    QString aus;
    aus.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar z = json[i];
        const bool nachbar = (i > 0 && json[i - 1].isSpace()) || (i + 1 < json.size() && json[i + 1].isSpace());
        if (z.isSpace() && (nachbar || i == 0 || i + 1 == json.size()))
            aus += QStringLiteral("\\u%1").arg(z.unicode(), 4, 16, QLatin1Char('0'));
        else
            aus += z;
    }
    return aus;
}

} // namespace

QByteArray alsDatei(const Muster& muster) { return QJsonDocument(alsObjekt(muster)).toJson(QJsonDocument::Indented); }

ui::Result<Muster> lesen(const QByteArray& bytes) { return ausJson(bytes); }

rtf::DocumentProperties alsEigenschaften(const Muster& muster)
{
    const QString json =
        ohneLeerlaeufe(QString::fromUtf8(QJsonDocument(alsObjekt(muster)).toJson(QJsonDocument::Compact)));
    rtf::DocumentProperties teile;
    qsizetype anfang = 0;
    while (anfang < json.size()) {
        qsizetype ende = std::min(anfang + hoechsteWertlaenge, json.size());
        // Never between the halves of a surrogate pair, never with a blank at either edge.
        while (ende < json.size() && ende - anfang > 2
               && (json[ende].isLowSurrogate() || json[ende].isSpace() || json[ende - 1].isSpace()))
            --ende;
        teile << rtf::DocumentProperty{teilName(int(teile.size()) + 1), json.mid(anfang, ende - anfang)};
        anfang = ende;
    }
    return teile;
}

bool hatDefinition(const rtf::DocumentProperties& eigenschaften)
{
    const QString erster = teilName(1);
    return std::any_of(eigenschaften.cbegin(), eigenschaften.cend(),
                       [&](const rtf::DocumentProperty& e) { return e.name == erster; });
}

ui::Result<Muster> ausEigenschaften(const rtf::DocumentProperties& eigenschaften)
{
    // The pieces in the order of their numbers, wherever they stand; the first gap ends them.
    QHash<QString, const QString*> nachName;
    for (const rtf::DocumentProperty& e : eigenschaften)
        if (e.name.startsWith(QString::fromUtf16(eigenschaftDefinition)))
            nachName.insert(e.name, &e.value);
    QString json;
    for (int i = 1;; ++i) {
        const auto it = nachName.constFind(teilName(i));
        if (it == nachName.cend())
            break;
        json += **it;
        if (json.size() > legemuster::hoechsteGroesse)
            return nichtLesbar(QStringLiteral("Die Definition des Legemusters ist größer als %1 KB.")
                                   .arg(legemuster::hoechsteGroesse / 1024));
    }
    if (json.isEmpty())
        return nichtLesbar(QStringLiteral("Die Legung enthält keine Definition ihres Legemusters."));
    return ausJson(json.toUtf8());
}

} // namespace legemusterformat
