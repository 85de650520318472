-- Session parameters that the suite's scripts above do not hold.

-- Rows the search grid shows at most; 0 (or NULL) lets the grid take 500.
ALTER TABLE [dbo].[ParamGeral] ADD [RegistosVisualizar] int NULL;
