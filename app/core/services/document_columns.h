#pragma once
// The columns of the document tables, in the order of their CREATE TABLE
// texts: every statement that writes a document names its columns from
// here, so that a value and its column never drift apart.
//   header tables  TbFre, TbDev, TbBdl, TbBdC, TbReappro, TbAchat (104)
//   lines tables   TbLgFr ... TbLgAchat, the work table TbLW, TbModelComFr (44)
//   TbAdr (23), VAT statistics TbTvaVteRepart, ...DV, ...BL (28),
//   TbCommentDocs (12)

#include <QHash>
#include <QStringList>

const QStringList &ColonnesEntete();
const QStringList &ColonnesLignes();
const QStringList &ColonnesAdresse();
const QStringList &ColonnesStatTva();
const QStringList &ColonnesCommentaire();

// The names separated by " , ", for an INSERT's column list.
QString ListeColonnes(const QStringList &Colonnes);
// The row's values in the order of Colonnes, for the same INSERT's VALUES: a
// parameter (":Name") as it stands, any other text trimmed and quoted, a
// column without value as ''.
QString ValeursColonnes(const QStringList &Colonnes, const QHash<QString, QString> &Valeurs);
