#pragma once
// Converting one document into another of the next kind: a quote or a
// delivery note into an invoice, an invoice into a delivery note. The
// conversion form prepares the new dates and the payment term; the pipeline
// refuses a source already converted, chooses the VAT series of the new
// document, numbers it, copies its header row, its lines (moving the planned
// stock on the way), its one-off addresses, links source and new document
// and, for an invoice, copies the VAT statistics rows.
//
// Every statement of one conversion runs in one transaction of the company
// database: the first step that fails shows its message, everything is
// rolled back and the source stays convertible. Ids, numbers and kinds go
// into SQL as integers; every other value is a quoted literal, or, for the
// columns copied from the source, a parameter bound to the source's value.

#include <QDate>
#include <QString>
#include <optional>

#include "app/core/openers/hand_overs.h"
#include "app/core/values/document_kind.h"
#include "app/core/services/vat_breakdown.h"

class TPrincipal;

class TConversionDoc {
public:
    explicit TConversionDoc(TPrincipal &Principal) : Ppal(Principal) {}
    virtual ~TConversionDoc() = default;
    TConversionDoc(const TConversionDoc &) = delete;
    TConversionDoc &operator=(const TConversionDoc &) = delete;

    // ---- The request: the source and the two kinds.
    int IdDoc = 0;
    TSorteConversion Origine = TSorteConversion::Devis;
    TSorteConversion Destination = TSorteConversion::Facture;

    // ---- What the form prepares: the new date and the due date in their
    // three forms, month and year without leading zero, the ISO week, the
    // payment term's id ("0" for none) and the due-date panel ("1", "2").
    QString DateStringDoc, DateDocIso, DateDocStd;
    QString DateStringEch, DateEchIso, DateEchStd;
    QString DateMoisDoc, DateAnneeDoc;
    QDate DateFmatIso;
    int DateSem = 0;
    QString DateSemFmat;
    QString IdCbxNbJoursEch = QStringLiteral("0");
    QString IdPageCtrlEchChx;

    // ---- Values of the run.
    QString PourMemoTbTva;        // VAT series table of the new document
    QString IdRefIncNvDoc;        // its internal number
    QString IdRefIncNvLnDoc;      // the base of its line ids
    QString IdRefExterneDocCpSur; // its visible number
    QString RetourNomDocumentAut; // its title
    QString IdOuvGestionStkYNAuto; // "Y" when the company integrates stock

    // The date fields from the new date and the due date.
    void PreparerDates(const QDate &Doc, const QDate &Ech);

    // The whole conversion; true once the new document is committed and its
    // number told.
    bool TrsfDocVersDoc();

    // "Y" when the pair is a conversion and the source is not converted yet,
    // "N" when it already is, empty for a pair that is no conversion.
    QString ControleAvtTrf();
    // The VAT series table of the new document, checked against the series
    // register; on failure the message is shown and the caller is aborted.
    QString NomTbTvaEtChgtBascltCnv();
    QString ControleChxTvaConversionDoc() { return NomTbTvaEtChgtBascltCnv(); }
    void TrfCalculIncrtSiNvDOC();
    void TrfReindexDocLn();
    void TrfValidFinTransfInsertDOC(int Depart);
    void TrfCopieVersTableLgn(int Depart, int IdDocRech);
    void TrfValidFinTransfInsertTBADR(int Depart);
    int SelectMaxTbAdrAutom();
    void TrfInscriptionTrfDoc();
    void DeterminerNomDocumentAut();
    QString DeterminePersOuListeNmDocAut();
    QString DetermineIdListeNmDocAut();
    QString FctRecupAvantIdDoc();
    QString FctRecupApresIdDoc();
    // A per-company setting: the registry value when present and not empty,
    // otherwise the TbDoss column of that name; empty on error.
    QString RecupStrSqlEtInfosRegistre(const QString &Registre, const QString &Colonne);

    // Stock and VAT statistics of the conversion.
    void ParamComportementStkAuto();
    void SuppLngTESAuto();
    void MajTESAuto(int Depart);
    void MajFichPrdtAuto(int Depart);
    void TrfCopieVersTableStatRepartTVA(int Depart, int IdDocRech);
    // A new document of another VAT series than its source keeps the
    // source's amounts and unit prices of its basis (before tax, or
    // including tax); its VAT, every line's other amounts, VAT and unit price
    // and its totals are the new series' own.
    void TrfRecalculTvaAutreSerie();
    static QString DefNomTableStatTvaLwDoc(TSorteConversion Org);
    void MajTableCorrespTableLigneTvaLwDoc(const QString &CodeTableTva, const QString &CodeTableLigneTva,
                                           const QString &CodeLigneTva);

    // The document kind of a conversion kind and its tables.
    static TSorteDoc IntDoc(TSorteConversion Sorte);
    static QString NmTbDoc(TSorteConversion Sorte);
    static QString NmTbLngDoc(TSorteConversion Sorte);
    QString RenommeDocDest() const;

protected:
    TPrincipal &Ppal;

private:
    // The number of the new document as an integer, for the statements.
    int NouveauNumero() const;
    // Steps of the pipeline, each in its own failure message.
    void Etapes();
    // The new document's VAT rows when they were recomputed.
    std::optional<TVentilationTva> FVentilation;
};
