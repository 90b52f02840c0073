DROP TABLE TbStTvaGlob;
CREATE TABLE TbStTvaGlob (TbStTva_IdCol Autoinc, TbStTva_IdTaux INTEGER, TbStTva_TxtTaux varchar(20) TEXT, TbStTva_Taux FLOAT, TbStTva_TotHT FLOAT, TbStTva_TotTVA FLOAT, TbStTva_TotTTC FLOAT, TbStTva_TotTG1 FLOAT, TbStTva_TotTG2 FLOAT, TbStTva_TotTG3 FLOAT, TbStTva_Visible varchar(1), TbStTva_Type varchar(4));
