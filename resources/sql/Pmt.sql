INSERT INTO TbModPmt VALUES (1, 'Chèque', 1, 'Y', NULL, NULL, NULL, NULL);
INSERT INTO TbModPmt VALUES (2, 'Carte Bancaire', 2, 'Y', NULL, NULL, NULL, NULL);
INSERT INTO TbModPmt VALUES (3, 'Espèce', 3, 'Y', NULL, NULL, NULL, NULL);
