INSERT INTO TbAffDoc (TbAffDoc_IdDoss) VALUES (1);
