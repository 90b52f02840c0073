#include "app/principal.h"

void TPrincipal::CreationActionsOnglets() {}
void TPrincipal::FrmPpalEditionDocX(int, int, const QString &) {}
void TPrincipal::ConversionDocGrille(int) {}
void TPrincipal::CopieSurDocGrille(int) {}
void TPrincipal::ModifDocGrille(int) {}
void TPrincipal::ModifDocCommentEtat(int) {}
void TPrincipal::PresentationDocGrille(int, int) {}
void TPrincipal::BtnTab2ValidationClick(QObject *) {}
