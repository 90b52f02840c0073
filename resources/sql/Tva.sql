INSERT INTO TbMentionTva VALUES (0, 'TVA. non applicable, art. 293 B du CGI.', 0, 'Y', NULL, NULL, 'N', NULL);
