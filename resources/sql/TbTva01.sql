INSERT INTO TbTva001 VALUES (0, '000', 'TbTva001', 'Exoneration', 'Exo.', 0, 'CAHT', NULL, 'Y', 'N', 'N', 1, 0, NULL, NULL, NULL);
INSERT INTO TbTva001 VALUES (1, '001', 'TbTva001', 'Taux normal', 'Taux 19,6', 19.6, 'CAHT', NULL, 'Y', 'N', 'Y', 1, 196, NULL, NULL, NULL);
INSERT INTO TbTva001 VALUES (2, '002', 'TbTva001', 'Taux reduit', 'Taux 5,5', 5.5, 'CAHT', NULL, 'Y', 'N', 'N', 1, 55, NULL, NULL, NULL);
INSERT INTO TbTva001 VALUES (3, '003', 'TbTva001', 'Taux intermediaire', 'Taux 7,5', 7.5, 'CAHT', NULL, 'Y', 'N', 'N', 1, 75, NULL, NULL, NULL);
