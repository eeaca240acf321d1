/*
 * Each table row is looked up in two steps: the row number picks an index from the visible list,
 * and that index picks the entry. Both lists are held by reference, so they must outlive the model
 * and stay in step with each other. Cell texts are worked out afresh on each request, and sorting
 * is handed to a callback instead of reordering anything here.
 */
#include "journal/Legungsliste.h"

#include "catalogue/Katalog.h"

#include <QBrush>
#include <QPalette>

Legungsliste::Legungsliste(const QList<legungsdatei::Eintrag>& eintraege, const QList<int>& sichtbar,
                           std::function<QString(int)> musterName, QObject* parent)
    : QAbstractTableModel(parent), eintraege_(eintraege), sichtbar_(sichtbar), musterName_(std::move(musterName))
{
}

int Legungsliste::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(sichtbar_.size()); }

int Legungsliste::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : AnzahlSpalten; }

QVariant Legungsliste::data(const QModelIndex& index, int role) const
{
    // With sichtbar_ = {4, 0}, row 0 shows eintraege_[4]; only the row is checked here, not the
    // index it yields.
    if (!index.isValid() || index.row() >= sichtbar_.size())
        return {};
    const legungsdatei::Eintrag& e = eintraege_[sichtbar_[index.row()]];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return text(e, index.column());
    if (role == Qt::ForegroundRole && !e.lesbar)
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

QString Legungsliste::text(const legungsdatei::Eintrag& e, int spalte) const
{
    switch (spalte) {
    case Datum: return QLocale(QLocale::German).toString(e.zeitpunkt, QStringLiteral("dd.MM.yyyy hh:mm"));
    case Thema: return e.thema;
    case Legemuster:
        if (!e.eigenesMuster.isEmpty())
            return e.eigenesMuster;
        // Parentheses thus mark a pattern merely inferred from the text, not a recorded spread.
        return e.hatLegebild() ? musterName_(e.muster) : musterAusText(e);
    case Karten: return e.lesbar ? e.karten() : QStringLiteral("nicht lesbar");
    default: break;
    }
    return {};
}

void Legungsliste::sort(int column, Qt::SortOrder order)
{
    // Views pass column -1 for "no sorting"; that and an unset callback leave the order alone.
    if (sortierenGewuenscht && column >= 0 && column < AnzahlSpalten)
        sortierenGewuenscht(column, order);
}

QString Legungsliste::musterAusText(const legungsdatei::Eintrag& e) const
{
    if (e.ersteZeile.isEmpty())
        return {};
    // The match is exact, case included; ersteZeile holds at most 40 characters, so a longer
    // pattern name cannot match.
    for (int muster = 1; muster <= katalog::anzahlLegemuster; ++muster)
        if (const QString name = musterName_(muster); name == e.ersteZeile)
            return QLatin1Char('(') + name + QLatin1Char(')');
    return {};
}

QVariant Legungsliste::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Datum: return QStringLiteral("Datum");
    case Thema: return QStringLiteral("Thema");
    case Legemuster: return QStringLiteral("Legemuster");
    case Karten: return QStringLiteral("Karten");
    default: break;
    }
    return {};
}
