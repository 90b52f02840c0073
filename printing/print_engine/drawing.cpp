// The four drawing routines: one layout element each on the current page,
// its values read at their positions from its start index
// (resources/layout_positions.h).

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include <array>
#include <exception>
#include <limits>

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_engine/labelled_text.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

// The 50 values of an element as numbers, 0 where a value is none; read
// once for a body column that is drawn on every row.
struct TMainForm::TNombresElement {
    std::array<qint64, ValeursElement> V;
};

namespace {

using Nombres = TMainForm::TNombresElement;

qint64 Nombre(const QString &s)
{
    bool ok = false;
    const qint64 v = s.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

struct Element {
    const QStringList &L;
    int At;
    const Nombres *N = nullptr;
    QString S(int offset) const { return L.value(At + offset); }
    qint64 Long(int offset) const { return N ? N->V[static_cast<size_t>(offset)] : Nombre(S(offset)); }
    // A value past the range of an int reads as none, as it always did.
    int I(int offset) const
    {
        const qint64 v = Long(offset);
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : 0;
    }
    bool Shown() const { return S(valeur::ShowYN) == u"Y"_s; }
};

Nombres Lire(const QStringList &L, int At)
{
    Nombres n;
    for (size_t i = 0; i < n.V.size(); ++i)
        n.V[i] = Nombre(L.value(At + static_cast<int>(i)));
    return n;
}

// An element the layout keeps for a sum due ("APAYER", the recovery
// indemnity) prints only on an invoice whose total is above zero: never on
// a credit note, a quote or an order. The issuer's zones come before the
// header reads the total: the row is read here.
bool Imprimable(const Element &e, const TMainForm &f)
{
    if (!e.Shown())
        return false;
    if (e.S(valeur::Condition).trimmed() != u"APAYER"_s)
        return true;
    if (f.Id_Doc != sortes::Facture)
        return false;
    try {
        return TMainForm::TotalStocke(f.EnteteDoc) > TMontant();
    } catch (const std::exception &) {
        return false;
    }
}

canvas::TextFlags Flags(const Element &e, bool wrapAllowed)
{
    canvas::TextFlags f;
    const int h = e.I(valeur::AlignH), v = e.I(valeur::AlignV);
    f.H = h == 2 ? canvas::HAlign::Center : h == 3 ? canvas::HAlign::Right : canvas::HAlign::Left;
    f.V = v == 2 ? canvas::VAlign::Center : v == 3 ? canvas::VAlign::Bottom : canvas::VAlign::Top;
    f.Wrap = wrapAllowed && (h == 4 || v == 4);
    // A right-aligned line is a figure (an amount, a quantity, a total):
    // too wide for its column, it is drawn smaller rather than cut at the
    // column's left border, where it would lose its sign.
    f.Fit = !f.Wrap && f.H == canvas::HAlign::Right;
    return f;
}

QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// Pen, brush and font of the element, and its frame when asked for; the
// text rectangle, where the shift enters the insets a second time.
QRect Prepare(canvas::TPageCanvas &c, const Element &e, int shift, bool font, bool resetStyle, int row = 0)
{
    c.SetPen({e.I(valeur::PenWidth) * 10, canvas::ColorFromWin(e.Long(valeur::PenColor)), e.I(valeur::PenStyle)});
    if (e.S(valeur::BrushColor).trimmed() == u"C"_s)
        c.SetBrush({false, Qt::white, canvas::BrushNone});
    else
        c.SetBrush({e.I(valeur::BrushStyle) != canvas::BrushNone, canvas::ColorFromWin(e.Long(valeur::BrushColor)),
                    e.I(valeur::BrushStyle)});
    if (font) {
        canvas::Font f = c.CurrentFont();
        if (resetStyle)
            f.Bold = f.Italic = f.Underline = false;
        f.Face = e.S(valeur::FontName);
        f.Color = canvas::ColorFromWin(e.Long(valeur::FontColor));
        f.Size = e.I(valeur::FontSize);
        const int style = e.I(valeur::FontStyle);
        f.Bold = style == 1;
        f.Italic = style == 2;
        f.Underline = style == 3;
        c.SetFont(f);
    }
    const int left = e.I(valeur::Left), top = e.I(valeur::Top) + row + shift, right = e.I(valeur::Right),
              bottom = e.I(valeur::Bottom) + row + shift;
    const QRect frame = FromEdges(left, top, right, bottom);
    if (e.S(valeur::FrameYN) == u"Y"_s) {
        if (e.I(valeur::RoundX) != 0)
            c.RoundRect(frame, e.I(valeur::RoundX), e.I(valeur::RoundY));
        else
            c.Rectangle(frame);
    }
    return FromEdges(left + e.I(valeur::InsetLeft), top + e.I(valeur::InsetTop) + shift,
                     right + e.I(valeur::InsetRight), bottom + e.I(valeur::InsetBottom) + shift);
}

} // namespace

void TMainForm::DessRect(int LocTsl, const QString &TypTexte, const QString &EnvoiTexte, int DcVrt)
{
    const Element e{TslR, LocTsl};
    if (!Imprimable(e, *this))
        return;
    canvas::TPageCanvas &c = FPages->Canvas();
    const bool texte = e.S(valeur::TextYN) == u"Y"_s;
    const QRect r = Prepare(c, e, DcVrt, texte, false);
    if (!texte)
        return;
    canvas::TextFlags flags = Flags(e, true);
    QString t;
    if (TypTexte == u"F"_s) {
        t = TexteLibelle(e.S(valeur::Caption), EnvoiTexte, DataTsl);
    } else if (e.S(valeur::DataYN) == u"Y"_s) {
        t = DataTsl.value(e.I(valeur::DataIndex));
        if (e.S(valeur::FloatYN) == u"Y"_s) {
            t = t.trimmed().isEmpty() ? QString() : FormatSansGroupe(t);
            flags.Wrap = false;
        }
        t = TexteLibelle(e.S(valeur::Caption), t, DataTsl);
    } else {
        t = e.S(valeur::Caption);
    }
    c.TextRect(r, t, flags);
}

void TMainForm::DessARect(int LocTsl, const QString &TypTexte, const QString &EnvoiTexte, int DcVrt)
{
    const Element e{TslA, LocTsl};
    if (!Imprimable(e, *this))
        return;
    canvas::TPageCanvas &c = FPages->Canvas();
    const bool texte = e.S(valeur::TextYN) == u"Y"_s;
    // The compacted part of the issuer zone moves up: the amount comes off
    // its edges and its insets alike.
    const int remonte = LocTsl >= RDep ? RAremt : 0;
    const QRect r = Prepare(c, e, DcVrt - remonte, texte, false);
    if (!texte)
        return;
    const QString legende = e.S(valeur::Caption);
    const QString t = TypTexte == u"F"_s ? TexteLibelle(legende, EnvoiTexte, DataTsl)
                      : e.S(valeur::DataYN) == u"Y"_s
                          ? TexteLibelle(legende, DataTsl.value(e.I(valeur::DataIndex)), DataTsl)
                          : legende;
    c.TextRect(r, t, Flags(e, false));
}

void TMainForm::DessTrait(int LocTsl, int DcVrt)
{
    const Element e{TslT, LocTsl};
    if (e.S(valeur_trait::ShowYN) != u"Y"_s)
        return;
    canvas::TPageCanvas &c = FPages->Canvas();
    const QColor couleur = canvas::ColorFromWin(e.S(valeur_trait::PenColor).trimmed().toLongLong());
    c.SetPen({e.I(valeur_trait::PenWidth) * 10, couleur, e.I(valeur_trait::PenStyle)});
    c.Line(e.I(valeur_trait::X1), e.I(valeur_trait::Y1) + DcVrt, e.I(valeur_trait::X2), e.I(valeur_trait::Y2) + DcVrt);
}

void TMainForm::DessCols(int LocTsl, int LocLgn, int LocCol, int DcVrt, const QStringList &Ligne, int Source)
{
    DessCellule(LocTsl, nullptr, LocLgn, LocCol, DcVrt, Ligne, Source);
}

void TMainForm::DessColonne(int LocTsl, int First, int Last, int LocCol, int DcVrt, int Source)
{
    if (TslC.value(LocTsl + valeur::ShowYN) != u"Y"_s)
        return;
    const Nombres nombres = Lire(TslC, LocTsl);
    for (int i = First; i <= Last; ++i)
        DessCellule(LocTsl, &nombres, i - First + 1, LocCol, DcVrt, LignesCorps.at(static_cast<size_t>(i - 1)), Source);
}

void TMainForm::DessCellule(int LocTsl, const TNombresElement *Valeurs, int LocLgn, int LocCol, int DcVrt,
                            const QStringList &Ligne, int Source)
{
    const Element e{TslC, LocTsl, Valeurs};
    if (!e.Shown())
        return;
    canvas::TPageCanvas &c = FPages->Canvas();
    // The row moves the cell, frame and text alike; only the caller's shift
    // enters the text insets a second time, as for the other elements.
    const int ligne = LocLgn * e.I(valeur::RowPitch);
    const QRect r = Prepare(c, e, DcVrt, true, true, ligne);
    const int champ = e.I(valeur::DataIndex);
    const bool flottant = e.S(valeur::FloatYN) == u"Y"_s;
    const bool document = Id_Doc <= sortes::FactureAchat;
    const bool ttc = SelTva == u"TTC"_s;
    QString t;
    canvas::Font font = c.CurrentFont();
    if (Source == 1) {
        // The deposit slip's third column names each cheque's drawer and
        // bank, where the letters of the other runs print a date; their
        // fifth is the rest due of each invoice.
        const bool lot = Id_Doc == sortes::Lot, remise = lot && Travail.EditionSpeciale == u"RemChq"_s;
        const int index = remise && LocCol == 2                           ? calcul::TbCalc_RefExt_Doc
                          : lot && !remise && LocCol == 4                 ? calcul::TbCalc_MtResteAPayer
                          : document && (LocCol == 7 || LocCol == 2) && ttc ? champ + 1
                                                                            : champ;
        const QString v = Ligne.value(index);
        if (flottant) {
            if (LocCol == 7 && document) {
                t = v.trimmed().isEmpty() ? QString() : FormatMontant(v, DecimalesPrixUnitaire(ArrondisSurPu));
            } else if (LocCol == 2 && Id_Doc >= sortes::ListeProduits) {
                t.clear();
            } else {
                t = v.trimmed().isEmpty() ? QString() : FormatMontant(v);
            }
        } else {
            t = LocCol == 2 && Id_Doc >= sortes::ListeProduits && Id_Doc != sortes::ListeProduits ? QString() : v;
        }
        font.Bold = font.Italic = font.Underline = false;
        // Only document lines carry a line kind and a style code in fields
        // 10 and 11: a list row holds other values there (a party's or a
        // product's id), which must not style it.
        const QString genre = document ? Ligne.value(10) : QString();
        if (genre == u"T"_s) {
            font.Bold = font.Underline = true;
            if (LocCol != 1)
                t.clear();
        } else if (genre.startsWith(u'C')) {
            font.Bold = font.Italic = true;
            if (LocCol != 1)
                t.clear();
        } else if (genre == u"P"_s && LocCol == 1) {
            font.Bold = true;
        }
        if (LocCol == 1 && document) {
            const QString code = Ligne.value(11).trimmed();
            struct Style {
                const char *Code;
                bool B, I, U;
            };
            static constexpr Style kStyles[] = {{"1", true, false, false}, {"2", true, false, true},
                                                {"3", true, true, true},   {"4", true, true, false},
                                                {"5", false, false, false}, {"6", false, true, false},
                                                {"7", false, false, true},  {"8", false, true, true}};
            for (const Style &s : kStyles)
                if (code == QLatin1String(s.Code)) {
                    font.Bold = s.B;
                    font.Italic = s.I;
                    font.Underline = s.U;
                }
        }
    } else if (Source == 2) {
        const QString v = Ligne.value(champ);
        t = flottant && LocCol != 2 && !v.trimmed().isEmpty() ? FormatMontant(v) : v;
    } else {
        const QString v = Ligne.value(champ);
        t = flottant && !v.trimmed().isEmpty() ? FormatMontant(v) : v;
        font.Bold = true;
    }
    c.SetFont(font);
    if ((Id_Doc == sortes::BonLivraison || Id_Doc == sortes::BonCommande) && StrInfoDocChiffrage != u"Y"_s &&
        (LocCol == 2 || LocCol == 6 || LocCol == 7))
        t.clear();
    if (!t.isEmpty())
        c.TextRect(r, t, Flags(e, false));
}
