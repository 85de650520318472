/*
 * Prepares the shared parameters and database rows that pricing tests start from, and resets the
 * shared state afterwards. SetUp runs the base fixture first, then sets the global parameters and
 * inserts the data through exec. A test can change one of the user's rules with regra and reach
 * the program-wide Ravo object through ravo(). TearDown resets the parameters and that object's
 * program settings before the base fixture's own TearDown.
 */
#pragma once

// One company for the price, VAT and fiscal rules: VAT codes with and
// without VAT included, inherent rates and services; customers and a
// supplier with all twenty rounding columns; products with price levels,
// discounts and medicine flags; the user's price, discount and salesperson
// rules; and the company's two and two decimals of values and prices.

#include "core/parameters/parametros_gerais.h"
#include "rules/ravo/ravo.h"
#include "rules_fixture.h"

namespace wd::test {

// The parse result is dereferenced directly, so text must be a valid amount.
inline Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class PricingRulesTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        parametrosGerais().gCasasDecimais = 2;
        parametrosGerais().gCasasDecimaisPreco = 2;
        // Has to match the code of the customer DIV inserted below. That row's Diversos column is
        // 0, so the code is what ties it to this parameter.
        parametrosGerais().gCliDiversos = QStringLiteral("DIV");
        exec(QStringLiteral("insert into ParamGeral (NomeEmpresa,CaiDecIvaGeral,CaiArreIvaGeral,FS_AplicaLimites,"
                            "Retalhista,FS_LimiteBensServicos,FS_LimiteBens,FS_LimitesComIVA,"
                            "FS_LimiteBensServicosComIVA,FS_NaoPermirirFecharComIvaIsento,ObrigaSujPassivo) values "
                            "('Empresa',3,1,1,0,1000,1000,1,1,0,1)"));
        // IN is the code with VAT included, SV the one for services, and NI holds nulls in place
        // of its rate and flags.
        exec(QStringLiteral("insert into TabIva (Codigo,Taxa,Incluido,TaxaInerente,IvaServicos) values "
                            "('23',23,0,23,0),('IN',23,1,0,0),('05',5,0,5,0),('06',6,0,0,0),('00',0,0,0,0),"
                            "('SV',23,0,0,1),('NI',NULL,NULL,NULL,NULL)"));
        // Rounding columns: C1 2 decimals half away everywhere; C3 3 decimals
        // mode 3 at level 1, 2 mode 2 at level 4, 4 decimals at level 3.
        exec(QStringLiteral(
            "insert into Clientes (Codigo,Descricao,DecIva,ArreIva,TaxaAgravamento,decvalor,arrevalor,decdesc,"
            "arredesc,decmerlin,arremerlin,decdesclin,arredesclin,decivalin,arreivalin,decmergeral,arremergeral,"
            "decdescgeral,arredescgeral,decivageral,arreivageral,dectotalgeral,arretotalgeral,FormulaIva,DescontoPP,"
            "PrecoStock,desconto1,desconto2,desconto3,Vendedor,DescontoTabelado,Diversos,SujeitoPassivo,TipoCli) "
            "values "
            "('C1','Ana',2,1,0,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,0,2.5,2,4,5,6,'V1','DC',0,1,'C'),"
            "('C2','Rui',2,1,10,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,0,0,NULL,0,0,0,NULL,NULL,0,-1,'C'),"
            "('C3','Eva',4,1,0,3,3,2,1,2,2,2,1,2,1,2,1,2,1,2,1,2,1,0,0,2,0,0,0,'',NULL,0,0,'C'),"
            "('DIV','Diversos',2,1,0,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,0,0,1,0,0,0,'',NULL,0,0,'C')"));
        // The discounts 7, 8 and 9 differ from those of customer C1 (4, 5, 6) and product P1 (1,
        // 2, 3 and 11, 12, 13), so a result shows which record it came from.
        exec(QStringLiteral(
            "insert into Fornece (Codigo,Descricao,decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,"
            "decmerlin,arremerlin,decdesclin,arredesclin,decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,"
            "arredescgeral,decivageral,arreivageral,dectotalgeral,arretotalgeral,DescontoPP,desconto1,desconto2,"
            "desconto3,SujeitoPassivo) values "
            "('F1','Forn',1,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,3,7,8,9,-1)"));
        // PM and PN share price and VAT code and differ in Medic_RetiraIvaCompras, 1 against 0.
        // Their 10.60 is exactly 10.00 plus 6 %.
        exec(QStringLiteral(
            "insert into Produtos (Codigo,Descricao,PrecoVenda1,PrecoVenda2,PrecoVenda3,UltPrecoCompra,"
            "DescontoVenda1,DescontoVenda2,DescontoVenda3,DescontoCompra1,DescontoCompra2,DescontoCompra3,"
            "VendedorHabitual,IvaTabVenda,IvaTaxaVenda,PrecoMedioCusto,UltPrecoCusto,DescontoTabelado,Medic,"
            "Medic_RetiraIvaCompras,IvaTaxaCompra) values "
            "('P1','Parafuso',9.99,8.5,7.25,5,1,2,3,11,12,13,'V9','23',23,90,100,'DP',NULL,0,23),"
            "('PM','Xarope',10.60,0,0,0,0,0,0,0,0,0,'','06',6,0,0,NULL,'1',1,6),"
            "('PN','Medic sem retirar',10.60,0,0,0,0,0,0,0,0,0,'','06',6,0,0,NULL,'1',0,6)"));
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador,Precario,PVP,Descontos,Desconto1,Desconto2,"
                            "Desconto3,DescFFpro,VendDef,VendedorUtil,ActivaAtribuicoes) values "
                            "('01','P','3','P','2','','1','0','U','',1)"));
    }
    void TearDown() override
    {
        // Replaces the whole structure, so values changed by a test are reset along with those
        // from SetUp.
        parametrosGerais() = ParametrosGerais();
        gRavo().setProgramasIrmaos({});
        gRavo().setNomeExecutavel({});
        RulesTest::TearDown();
    }
    static void regra(const QString &coluna, const QString &valor)
    {
        // The update has no where clause, so it changes every row of the table. valor goes between
        // the quotes as it is and must not contain one itself.
        exec(QStringLiteral("update UtilConfGeral set %1='%2'").arg(coluna, valor));
    }
    static Ravo &ravo() { return gRavo(); }
};

} // namespace wd::test
