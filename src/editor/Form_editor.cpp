#include "editor/Form_editor.h"

#include "catalogue/Drucken.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "catalogue/Praesets.h"
#include "catalogue/Produkt.h"
#include "editor/Legung.h"
#include "editor/Schnappschuss.h"
#include "rtf/RtfReader.h"
#include "ui/AppError.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Failures.h"
#include "ui/FileRead.h"
#include "ui/Fonts.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "ui/SubWindow.h"
#include "ui/Twips.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

using twips::rectToPixels;
using ui::arial;

// A reading is rich text: the bytes are checked before anything in the editor changes.
ui::Result<QByteArray> legungsdateiLesen(const QString& pfad)
{
    ui::Result<QByteArray> inhalt = ui::readFile(pfad, RichTextBox::maxFileSize);
    if (inhalt && !rtf::looksLikeRtf(*inhalt))
        return ui::invalidFormat(pfad, QStringLiteral("keine RTF-Datei"),
                                 QStringLiteral("Eine Legung ist eine RTF-Datei und beginnt mit „{\\rtf“; "
                                                "diese Datei beginnt anders."));
    return inhalt;
}

// Closes every text taken over from a template.
QString fusszeile()
{
    return QString(29, QLatin1Char('_')) + QStringLiteral("\r\n\r\n© 2020 ") + QString::fromUtf8(produkt::autorin)
           + QStringLiteral(" · ") + QString::fromUtf8(produkt::name) + QStringLiteral(" · ")
           + QString::fromLatin1(produkt::webAdresse) + QStringLiteral("\r\n");
}

} // namespace

Form_editor::Form_editor(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_editor"));
    setWindowTitle(QStringLiteral("Editor"));
    setFixedSize(twips::toPixels(8640), twips::toPixels(8265));

    kartentextKnopf_ = knopf("Com_einfuegen", QStringLiteral("KARTENTEXT EINFÜGEN"), 240, 120, 2655, 495);

    markierHinweis_ = new QLabel(QStringLiteral("***Hier einfügen*** markieren"), this);
    markierHinweis_->setObjectName(QStringLiteral("Label1"));
    markierHinweis_->setGeometry(rectToPixels(3000, 120, 2655, 615));
    markierHinweis_->setFont(arial(11.25, true));
    markierHinweis_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    markierHinweis_->setWordWrap(true);
    markierHinweis_->setAutoFillBackground(false);
    QPalette rot = markierHinweis_->palette();
    rot.setColor(QPalette::WindowText, QColor(255, 0, 0));
    markierHinweis_->setPalette(rot);

    datumKnopf_ = knopf("Com_datum", QStringLiteral("DATUM + ZEIT"), 5640, 120, 1455, 495);
    druckenKnopf_ = knopf("Com_drucken", QStringLiteral("DRUCKEN"), 7200, 120, 1215, 495);
    druckenKnopf_->setToolTip(QStringLiteral("Tip: gespeicherte Legung ausdrucken ;-)"));

    themaFeld_ = new QLineEdit(QStringLiteral("Bitte Thema eingeben"), this);
    themaFeld_->setObjectName(QStringLiteral("thema"));
    themaFeld_->setAccessibleName(QStringLiteral("Thema"));
    themaFeld_->setGeometry(rectToPixels(240, 720, 5295, 375));
    themaFeld_->setFont(arial(11.25, false));

    themaKnopf_ = knopf("Com_thema", QStringLiteral("THEMA EINFÜGEN"), 5640, 720, 2775, 360);

    textFeld_ = new RichTextBox(this);
    textFeld_->setObjectName(QStringLiteral("editortext"));
    textFeld_->setAccessibleName(QStringLiteral("Legung"));
    textFeld_->setTwipsPerUnit(1);
    textFeld_->setGeometry(rectToPixels(240, 1200, 8145, 6255));
    textFeld_->setFont(arial(11.25, false));
    textFeld_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    QPalette grund = textFeld_->palette();
    grund.setColor(QPalette::Base, palette().color(QPalette::Window));
    textFeld_->setPalette(grund);
    textFeld_->setText(QStringLiteral("Hier einfügen"));
    textFeld_->setSelLength(textFeld_->text().size());
    textFeld_->setSelFontName(QStringLiteral("Arial"));
    textFeld_->setSelFontSize(11.5);
    textFeld_->setSelLength(0);
    neuGefuellt();

    ladenKnopf_ = knopf("Com_laden", QStringLiteral("LEGUNG LADEN"), 240, 7560, 2655, 495);
    speichernKnopf_ = knopf("Com_speichern", QStringLiteral("LEGUNG SPEICHERN"), 3000, 7560, 2655, 495);
    beendenKnopf_ = knopf("Command3", QStringLiteral("BEENDEN"), 5760, 7560, 2655, 495);

    verbinden(kartentextKnopf_, &Form_editor::kartentextEinfuegen);
    verbinden(datumKnopf_, &Form_editor::datumEinfuegen);
    verbinden(druckenKnopf_, &Form_editor::drucken);
    verbinden(themaKnopf_, &Form_editor::themaEinfuegen);
    verbinden(ladenKnopf_, &Form_editor::laden);
    verbinden(speichernKnopf_, &Form_editor::speichern);
    verbinden(beendenKnopf_, &Form_editor::beenden);
    legebildEinrichten();

    schnappschussEinrichten();
    tastaturEinrichten();
}

void Form_editor::tastaturEinrichten()
{
    // Save, load and print from the keyboard, each exactly its button: a disabled one does nothing.
    // The insert buttons too, with Shift: the text box keeps Ctrl and a letter for itself
    // (Ctrl+K, Ctrl+D and others edit the line under X11).
    ui::clickButtonsOnKeys(this, {
                                     {QKeySequence(Qt::CTRL | Qt::Key_S), speichernKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::Key_O), ladenKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::Key_P), druckenKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), kartentextKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), themaKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), datumKnopf_},
                                 });
    // The buttons had no tooltip; now it names the key.
    kartentextKnopf_->setToolTip(QStringLiteral("Strg+Umschalt+K"));
    themaKnopf_->setToolTip(QStringLiteral("Strg+Umschalt+T"));
    datumKnopf_->setToolTip(QStringLiteral("Strg+Umschalt+D"));
    // Tab writes a tab into the reading, and Ctrl+Tab is the main window's way from window to
    // window: Escape leads out of the text to the buttons below it, Shift+Tab back up.
    textFeld_->installEventFilter(this);
    textFeld_->setAccessibleDescription(QStringLiteral(
        "Tab fügt einen Tabulator ein. Esc führt weiter zu „LEGUNG LADEN“, Umschalt+Tab zurück zu „THEMA EINFÜGEN“."));
}

bool Form_editor::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == textFeld_ && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        if (taste->key() == Qt::Key_Escape && taste->modifiers() == Qt::NoModifier) {
            ladenKnopf_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (taste->key() == Qt::Key_Backtab) {
            themaKnopf_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

Form_editor::~Form_editor() = default;

void Form_editor::schnappschussEinrichten()
{
    // A snapshot that cannot be written is said in a bar over the foot of the text, not in a
    // box: a box takes the keys, and the next blank the user types would close it unread. The
    // bar takes no focus, stays while snapshots fail, and goes once one is on disk again.
    sicherungsHinweis_ = new QLabel(this);
    sicherungsHinweis_->setObjectName(QStringLiteral("sicherungshinweis"));
    sicherungsHinweis_->setAccessibleName(QStringLiteral("Sicherung gestört"));
    sicherungsHinweis_->setFocusPolicy(Qt::NoFocus);
    sicherungsHinweis_->setWordWrap(true);
    sicherungsHinweis_->setFont(arial(9, true));
    sicherungsHinweis_->setAutoFillBackground(true);
    sicherungsHinweis_->setFrameShape(QFrame::Box);
    sicherungsHinweis_->setMargin(twips::toPixels(45));
    QPalette warnung = sicherungsHinweis_->palette();
    warnung.setColor(QPalette::Window, QColor(255, 236, 140));
    warnung.setColor(QPalette::WindowText, QColor(120, 0, 0));
    sicherungsHinweis_->setPalette(warnung);
    sicherungsHinweis_->hide();

    schnappschuss_ = std::make_unique<Schnappschuss>(
        [this]() -> std::optional<schnappschuss::Inhalt> {
            if (!ungespeichert())
                return std::nullopt;
            return schnappschuss::Inhalt{themaFeld_->text(), textFeld_->textRTF(), plattform_.clock->now(), {}};
        },
        [this](const QString& grund) { sicherungsHinweisZeigen(grund); });
    // While the reading is unsaved, every change (its theme too) is kept a few seconds
    // later; once it is saved, filled anew or let go, the snapshot goes, and so it does at the
    // next pause when the changes were undone. Every change is looked at, unsaved or not: the
    // document tells it has become (un)modified before or after the change, depending on how.
    // The box's own signal, not the document's: a failed load gives the box another document.
    const auto beobachten = [this] { schnappschuss_->geaendert(); };
    connect(textFeld_, &QTextEdit::textChanged, schnappschuss_.get(), beobachten);
    connect(themaFeld_, &QLineEdit::textChanged, schnappschuss_.get(), beobachten);
    // The theme the user types is part of the reading: a change of it alone is unsaved too.
    connect(themaFeld_, &QLineEdit::textEdited, this, [this] { themaBearbeitet_ = true; });
}

void Form_editor::sicherungsHinweisZeigen(const QString& grund)
{
    const QRect textRahmen = rectToPixels(240, 1200, 8145, 6255);
    if (grund.isEmpty()) {
        sicherungsHinweis_->hide();
        textFeld_->setGeometry(textRahmen);
        return;
    }
    sicherungsHinweis_->setText(
        QStringLiteral("Die ungespeicherte Legung kann gerade nicht gesichert werden: %1 Das Programm versucht es "
                       "weiter. Speichern Sie die Legung bald mit „LEGUNG SPEICHERN“.")
            .arg(grund));
    sicherungsHinweis_->setToolTip(schnappschuss_->datei());
    sicherungsHinweis_->setAccessibleDescription(sicherungsHinweis_->text());
    // Over the foot of the text, which makes room for it.
    // As high as its text needs at the text's width, at least three lines, at most half the text.
    const int hoehe = std::clamp(sicherungsHinweis_->heightForWidth(textRahmen.width()), twips::toPixels(615),
                                 textRahmen.height() / 2);
    sicherungsHinweis_->setGeometry(textRahmen.left(), textRahmen.bottom() + 1 - hoehe, textRahmen.width(), hoehe);
    textFeld_->setGeometry(textRahmen.adjusted(0, 0, 0, -hoehe));
    textFeld_->ensureCursorVisible();
    const bool schonDa = sicherungsHinweis_->isVisibleTo(this);
    sicherungsHinweis_->show();
    if (!schonDa) {
        QAccessibleEvent meldung(sicherungsHinweis_, QAccessible::Alert);
        QAccessible::updateAccessibility(&meldung);
    }
}

void Form_editor::schnappschussUebernehmen(const schnappschuss::Inhalt& inhalt, const QString& herkunft)
{
    if (const ui::Result<> gelesen = textFeld_->setTextRTF(inhalt.rtf); !gelesen) {
        // Unreadable as rich text (a damaged snapshot): the words themselves, as plain text.
        textFeld_->setText(QString::fromUtf8(inhalt.rtf));
    }
    themaFeld_->setText(inhalt.thema);
    neuGefuellt();
    textFeld_->document()->setModified(true);
    // The file it came from goes only once its text is safe in this program's snapshot.
    if (!herkunft.isEmpty())
        schnappschuss_->ersetzt(herkunft);
    schnappschuss_->geaendert();
    schnappschuss_->jetztSichern();
    schnappschuss_->warten();
}

QPushButton* Form_editor::knopf(const char* name, const QString& caption, int links, int oben, int breite, int hoehe)
{
    auto* k = new QPushButton(caption, this);
    k->setObjectName(QString::fromLatin1(name));
    k->setGeometry(rectToPixels(links, oben, breite, hoehe));
    k->setFont(arial(9, true));
    return k;
}

void Form_editor::verbinden(QPushButton* k, void (Form_editor::*handler)())
{
    ui::connectGuarded(k, &QPushButton::clicked, this, *plattform_.messages, [this, handler] { (this->*handler)(); });
}

Qt::WindowFlags Form_editor::fensterArt() { return ui::fixedSubWindowFlags(); }

void Form_editor::Form_Load()
{
    // A third of the way across the main frame it opens in.
    if (QMdiSubWindow* sub = ui::subWindowOf(this))
        sub->move(twips::toPixels(twips::fromPixels(window()->frameGeometry().width()) / 3), twips::toPixels(1200));
    text_formatieren();
    neuGefuellt();
}

void Form_editor::text_formatieren()
{
    // The look is the program's, not a change of the user's that would need saving.
    QTextDocument* doc = textFeld_->document();
    const bool geaendert = doc->isModified();
    Module1::editortext_formatieren(*textFeld_);
    doc->setModified(geaendert);
}

void Form_editor::neuGefuellt()
{
    QTextDocument* doc = textFeld_->document();
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    themaStand_ = themaFeld_->text();
    themaBearbeitet_ = false;
    if (schnappschuss_)
        schnappschuss_->verwerfen();
    // Whatever the window was filled with, the user goes on writing, not pressing the
    // first button: typing would press it at every space.
    zurueckInDenText();
}

void Form_editor::zurueckInDenText() { textFeld_->setFocus(Qt::OtherFocusReason); }

bool Form_editor::ungespeichert() const
{
    return textFeld_->document()->isModified() || (themaBearbeitet_ && themaFeld_->text() != themaStand_);
}

QString Form_editor::ungespeichertHinweis()
{
    return QStringLiteral("Die Legung im Editor ist noch nicht gespeichert.");
}

bool Form_editor::verwerfenErlaubt()
{
    if (!ungespeichert())
        return true;
    return plattform_.messages->ask(QStringLiteral("Abfrage"),
                                    ungespeichertHinweis() + QStringLiteral("\r\nTrotzdem verwerfen?"), ui::Answer::No)
           == ui::Answer::Yes;
}

void Form_editor::closeEvent(QCloseEvent* event)
{
    if (!schliessenBestaetigt_ && !verwerfenErlaubt()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Form_editor::vorlageUebernehmen(const QString& pfad)
{
    ui::orThrow(textFeld_->loadFile(pfad));
    vorlageEinsetzen(textFeld_->text());
}

void Form_editor::vorlagentextUebernehmen(const QString& text) { vorlageEinsetzen(text); }

void Form_editor::vorlageEinsetzen(const QString& text)
{
    textFeld_->setText(text + fusszeile());
    text_formatieren();
    neuGefuellt();
    // The user writes below the template, above the footer: on the first blank line under the
    // template's last line, so that the footer's rule keeps a line of its own; where no blank
    // line is left between them, in front of the rule.
    QTextDocument* doc = textFeld_->document();
    const QTextCursor linie = doc->find(fusszeile().left(29), doc->characterCount(), QTextDocument::FindBackward);
    if (!linie.isNull()) {
        const QTextBlock regel = linie.block();
        QTextBlock letzteZeile = regel.previous();
        while (letzteZeile.isValid() && letzteZeile.text().trimmed().isEmpty())
            letzteZeile = letzteZeile.previous();
        QTextCursor schreibmarke(doc);
        if (letzteZeile.isValid() && letzteZeile.next() != regel)
            schreibmarke.setPosition(letzteZeile.next().position());
        else
            schreibmarke.setPosition(linie.selectionStart());
        textFeld_->setTextCursor(schreibmarke);
    }
}

void Form_editor::kartentextEinfuegen()
{
    zurueckInDenText();
    if (einzufuegenderKartentext)
        textFeld_->setSelText(einzufuegenderKartentext());
}

void Form_editor::themaEinfuegen()
{
    zurueckInDenText();
    textFeld_->setSelText(QLatin1Char(' ') + themaFeld_->text());
}

void Form_editor::datumEinfuegen()
{
    zurueckInDenText();
    textFeld_->setSelText(QLatin1Char(' ') + legungsname::datumZeitText(plattform_.clock->now()));
}

void Form_editor::beenden()
{
    // Its own question, warning of unsaved changes in its first line: one question, not two.
    QString frage = QStringLiteral("Editor beenden?\r\n\r\nInternet - ") + QString::fromLatin1(produkt::webAdresse);
    // With unsaved changes Enter must not throw them away: "Nein" is then the default.
    const bool warnen = ungespeichert();
    if (warnen)
        frage.prepend(ungespeichertHinweis() + QStringLiteral("\r\n"));
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), frage, warnen ? ui::Answer::No : ui::Answer::Yes)
        == ui::Answer::No)
        return;
    schliessenBestaetigt_ = true;
    if (QMdiSubWindow* sub = ui::subWindowOf(this); !sub || !sub->close())
        schliessenBestaetigt_ = false;
}

void Form_editor::speichern()
{
    if (Module1::legung_speichern(plattform_, anwendungsordner_, themaFeld_->text(), textFeld_->textRTF())) {
        textFeld_->document()->setModified(false);
        themaStand_ = themaFeld_->text();
        themaBearbeitet_ = false;
        schnappschuss_->verwerfen();
    }
}

void Form_editor::laden()
{
    // Before anything else: "Nein" leaves even the save button as it was.
    if (!verwerfenErlaubt())
        return;
    const QString ordner = katalog::ressourcenpfad(anwendungsordner_, katalog::legungenOrdner());
    QDir::setCurrent(anwendungsordner_);
    // Saving is locked only once a reading has really been loaded: a cancelled dialog or a
    // file that fails leaves the text the user typed savable.
    const std::optional<QString> pfad = plattform_.files->openFileName(ordner, legungsname::dateimuster());
    if (!pfad)
        return;
    legungsdateiUebernehmen(*pfad);
}

bool Form_editor::legungOeffnen(const QString& pfad)
{
    if (!verwerfenErlaubt())
        return false;
    return legungsdateiUebernehmen(pfad);
}

bool Form_editor::legungsdateiUebernehmen(const QString& pfad)
{
    const ui::Result<QByteArray> inhalt = legungsdateiLesen(pfad);
    ui::Result<> gelesen = inhalt ? ui::Result<>() : ui::Result<>(inhalt.failure());
    if (inhalt) {
        // Read and formatted in one edit: the box sees one change that replaces everything and
        // lays it out lazily, as far as it shows, instead of twice and all of it.
        QTextCursor einmal(textFeld_->document());
        einmal.beginEditBlock();
        gelesen = textFeld_->setTextRTF(*inhalt);
        if (gelesen) {
            text_formatieren();
            neuGefuellt();
        }
        einmal.endEditBlock();
    }
    if (!gelesen) {
        const ui::Failure& fehler = gelesen.failure();
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("Fehler!"), fehler.message,
                                  fehler.detail);
        return false;
    }
    // A loaded reading is never written back: saving stays off until the editor is opened anew.
    speichernKnopf_->setEnabled(false);
    return true;
}

void Form_editor::drucken()
{
    QPrinter drucker(QPrinter::HighResolution);
    if (!plattform_.printers->choosePrinter(drucker, legung::pdfVorschlag(themaFeld_->text(), plattform_.clock->now())))
        return;
    if (const ui::Result<> gedruckt = legung::textDrucken(drucker, textFeld_->text()); !gedruckt)
        ui::reportError(*plattform_.messages, gedruckt.failure());
}
