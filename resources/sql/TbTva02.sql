INSERT INTO TbTva002 VALUES (0, '000', 'TbTva002', 'Exoneration', 'Exo.', 0, 'CAHT', NULL, 'Y', 'N', 'N', 1, 0, NULL, '2014-01-01', NULL);
INSERT INTO TbTva002 VALUES (2, '002', 'TbTva002', 'Taux reduit', 'Taux 5,5', 5.5, 'CAHT', NULL, 'Y', 'N', 'N', 1, 5, NULL, '2014-01-01', NULL);
INSERT INTO TbTva002 VALUES (1, '001', 'TbTva002', 'Taux normal', 'Taux 20 %', 20, 'CAHT', NULL, 'Y', 'N', 'Y', 1, 20, NULL, '2014-01-01', NULL);
INSERT INTO TbTva002 VALUES (3, '003', 'TbTva002', 'Taux intermediaire', 'Taux 10 %', 10, 'CAHT', '3', 'Y', 'N', 'N', 1, 10, NULL, '2014-01-01', NULL);
