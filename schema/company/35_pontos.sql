-- Loyalty points: the settings, the customers' document types and product
-- rules, the movements (headers and product lines) from which every balance
-- is summed, the credit converted from points, and the points columns of the
-- customers. The cards and their types are with the shared lookups' tables.
--
-- Flags are smallint and mean yes only as 1; points and amounts are money;
-- dates are "yyyy-mm-dd" and hours "HH:mm" texts; affect codes are "+"
-- (earns), "-" (spends) and, in the customers' configuration, "+-" (a return,
-- recorded as "-"). The spellings Arrendodamento and ValorCarrespondente...
-- are the suite's.

-- The settings: one row, read as the first the server returns. With no row
-- each reader takes its default (nothing rounded, no minimum, no brackets, no
-- validity control, no discount product, zero product-line values).
CREATE TABLE [dbo].[PontosConfig] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [PermiteAlterarCliente] smallint NULL,
    [ProdutoDesconto] varchar(20) NULL,
    [ControlaDataValidade] smallint NULL,
    -- rounding mode of points totals: 1 halves away, 2 cut, 3 away, 4 none
    [Arrendodamento] smallint NULL,
    [ValorMinimoPontos] money NULL,
    [LimiteMinimo1] money NULL,
    [LimiteMaximo1] money NULL,
    [Desconto1] money NULL,
    [LimiteMinimo2] money NULL,
    [LimiteMaximo2] money NULL,
    [Desconto2] money NULL,
    [LimiteMinimo3] money NULL,
    [LimiteMaximo3] money NULL,
    [Desconto3] money NULL,
    [LimiteMinimo4] money NULL,
    [LimiteMaximo4] money NULL,
    [Desconto4] money NULL,
    [LimiteMinimo5] money NULL,
    [LimiteMaximo5] money NULL,
    [Desconto5] money NULL,
    -- the default make-up and ratios of a product line's points (read as
    -- 16-bit whole numbers)
    [ValorIliq] smallint NULL,
    [ValorDesc] smallint NULL,
    [ValorIVA] smallint NULL,
    [PontosSomaQty] money NULL,
    [PontosSubtraiQty] money NULL,
    [PontosSomaValor] money NULL,
    [ValorCarrespondenteSoma] money NULL,
    [PontosSubtraiValor] money NULL,
    [ValorCarrespondenteSubtrai] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Which document types earn (TipoSoma), spend (TipoSubtrai) or return
-- (TipoDevolve) points for a customer; TipoControlo 1 by quantity, 2 by value.
CREATE TABLE [dbo].[PontosTiposClientes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [TipoSoma] varchar(3) NULL,
    [TipoSubtrai] varchar(3) NULL,
    [TipoDevolve] varchar(3) NULL,
    [TipoControlo] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosTiposClientes_Cliente] ON [dbo].[PontosTiposClientes] ( [Cliente] ) ON [PRIMARY];

-- A customer's points rule for one product, limited to a warehouse (empty:
-- any; NULL: never), days and hours (empty or "00:00": no limit).
CREATE TABLE [dbo].[PontosClienteProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Produto] varchar(20) NULL,
    [Armazem] varchar(3) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    [HoraInicial] varchar(5) NULL,
    [HoraFinal] varchar(5) NULL,
    [ValorIliq] smallint NULL,
    [ValorDesc] smallint NULL,
    [ValorIVA] smallint NULL,
    [PontosSomaQty] money NULL,
    [PontosSubtraiQty] money NULL,
    [PontosSomaValor] money NULL,
    [ValorCarrespondenteSoma] money NULL,
    [PontosSubtraiValor] money NULL,
    [ValorCarrespondenteSubtrai] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosClienteProduto_Cliente] ON [dbo].[PontosClienteProduto] ( [Cliente], [Produto] ) ON [PRIMARY];

-- One row per points movement. Tipo and Numero are empty for a manual one
-- (LancManual 1); ValorIncid and Pontos are never negative.
CREATE TABLE [dbo].[PontosHistorico] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Terceiro] varchar(10) NULL,
    [CliFor] varchar(1) NULL,
    [NumCartao] varchar(20) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Data] varchar(10) NULL,
    [Afecta] varchar(1) NULL,
    [ValorIncid] money NULL,
    [Pontos] money NULL,
    [LancManual] smallint NULL,
    [Observa] varchar(100) NULL,
    [Identifica] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The balances sum a customer's or a card's rows; the duplicate check of a
-- document's movement and the deletions look a document up.
CREATE INDEX [IDX_PontosHistorico_Cartao] ON [dbo].[PontosHistorico] ( [Terceiro], [NumCartao], [Afecta] ) ON [PRIMARY];
CREATE INDEX [IDX_PontosHistorico_Documento] ON [dbo].[PontosHistorico] ( [Numero], [Tipo], [Data] ) ON [PRIMARY];

-- The product lines of a movement, sharing its document key (no link
-- column). Lines of the discount product carry the movement's opposite code.
CREATE TABLE [dbo].[PontosHistoricoProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [NumCartao] varchar(20) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Data] varchar(10) NULL,
    [Afecta] varchar(1) NULL,
    [Produto] varchar(20) NULL,
    [ValorIncid] money NULL,
    [Pontos] money NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosHistoricoProdutos_Produto] ON [dbo].[PontosHistoricoProdutos] ( [Produto], [Afecta] ) ON [PRIMARY];
CREATE INDEX [IDX_PontosHistoricoProdutos_Documento] ON [dbo].[PontosHistoricoProdutos] ( [Numero], [Tipo], [Data] ) ON [PRIMARY];

-- Credit converted from points: "+" adds to the customer's credit, "-" takes
-- from it.
CREATE TABLE [dbo].[PontosCreditos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [NumCartao] varchar(20) NULL,
    [Pontos] money NULL,
    [Credito] money NULL,
    [Afecta] varchar(1) NULL,
    [Identifica] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosCreditos_Terceiro] ON [dbo].[PontosCreditos] ( [Terceiro], [NumCartao] ) ON [PRIMARY];

-- The customers' points columns (ClientePontos, the flag of a points
-- customer, is with the customers' own): current-account documents move
-- points, the points form asks for confirmation, the make-up of a
-- current-account document's incidence, the earning and spending pairs
-- (PontosSomaValor points for every ValorCarrespondenteSoma of value) and the
-- customer's minimum value for earning.
ALTER TABLE [dbo].[Clientes] ADD
    [ControlaContaCorrente] smallint NULL,
    [PedeConfirmacaoLancamentos] smallint NULL,
    [ValorIliq] smallint NULL,
    [ValorDesc] smallint NULL,
    [ValorIVA] smallint NULL,
    [ValorCarrespondenteSoma] money NULL,
    [PontosSomaValor] money NULL,
    [ValorCarrespondenteSubtrai] money NULL,
    [PontosSubtraiValor] money NULL,
    [ValorMinimoPontos] money NULL;
