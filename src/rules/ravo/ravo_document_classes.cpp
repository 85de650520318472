#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/lookup/field_lookup.h"
#include "core/text/vb_text.h"
#include "platform/db/sql_quote.h"

namespace wd {

namespace ravo_document_classes {

// The classes of one module's types; nothing for another module.
QString moduleClasses(const QString &modulo)
{
    if (modulo == QLatin1String("CL"))
        return QStringLiteral("FT:Fatura;FS:Fatura Simplificada;NCP:Nota Devolução (A pronto);NCC:Nota de Crédito;"
                              "ND:Nota de Débito;FR:Factura-Recibo;"
                              "RC:Recibo emitido no âmbito do Regime de IVA de Caixa;RG:Outros Recibos emitidos;"
                              "OU:Outros documentos de conferência (a partir de 1 de Janeiro de 2017);");
    if (modulo == QLatin1String("FC"))
        return QStringLiteral(
            "FT:Fatura;FS:Fatura Simplificada;FR:Factura-Recibo;"
            "FC:Fatura de Consignação (a partir de 1 de Outubro de 2013);NCP:Nota Devolução (A pronto);"
            "NCC:Nota de Crédito;ND:Nota de Débito;GR:Guia de remessa;GT:Guia de transporte;"
            "GC:Guia de consignação;GD:Guia ou nota de devolução;GA:Guia de movimentação de ativos fixos próprios;"
            "DC:Documento de Conferência (até 30 de Junho de 2017);"
            "CM:Consultas de Mesa (a partir de 1 de Janeiro de 2017);"
            "CC:Crédito de consignação (a partir de 1 de Janeiro de 2017);"
            "FO:Folhas de obra (a partir de 1 de Janeiro de 2017);"
            "NE:Nota de encomenda (a partir de 1 de Janeiro de 2017);"
            "OR:Orçamentos (a partir de 1 de Janeiro de 2017);PF:Pró-forma (a partir de 1 de Janeiro de 2017);"
            "OU:Outros documentos de conferência (a partir de 1 de Janeiro de 2017);");
    if (modulo == QLatin1String("FF"))
        return QStringLiteral(
            "GR:Guia de remessa;GT:Guia de transporte;GC:Guia de consignação;GD:Guia ou nota de devolução;");
    return {};
}

QString transportClasses()
{
    return QStringLiteral("GR:GR - Guia de remessa;GT:GT - Guia de transporte;"
                          "GA:GA - Guia de movimentação de ativos fixos próprios;GC:GC - Guia de consignação;"
                          "GD:GD - Guia ou nota de devolução;");
}

QString goodsCheckClasses()
{
    return QStringLiteral("DC:DC - Documento de Conferência (até 30 de Junho de 2017);"
                          "CM:CM - Consultas de Mesa (a partir de 01-01-2017);"
                          "CC:CC - Crédito de consignação (a partir de 01-01-2017);"
                          "FC:FC - Fatura de consignação (a partir de 1 de Outubro de 2013);"
                          "FO:FO - Folhas de obra (a partir de 01-01-2017);"
                          "NE:NE - Nota de encomenda (a partir de 01-01-2017);"
                          "OR:OR - Orçamentos (a partir de 01-01-2017);"
                          "PF:PF - Pró-forma (a partir de 01-01-2017);"
                          "OU:OU - Outros documentos de conferência (a partir de 01-01-2017);");
}

QString everyClass()
{
    return QStringLiteral(
        "FT:FT - Fatura;FR:FR - Fatura-Recibo (a partir de 1 de Julho de 2013);"
        "FS:FS - Fatura Simplificada (a partir de 1 de Janeiro de 2013);"
        "FC:FC - Fatura de Consignação (a partir de 1 de Outubro de 2013);ND:ND - Nota de Débito;"
        "NC:NC - Nota de Crédito;AA:AA - Alienação de Ativos (até 31 de Dezembro de 2012);"
        "DA:DA - Devolução de Ativos (até 31 de Dezembro de 2012);"
        "GR:GR - Guia de remessa (a partir de 1 de Julho de 2013);"
        "GT:GT - Guia de transporte (a partir de 1 de Julho de 2013);"
        "GA:GA - Guia de movimentação de ativos fixos próprios (a partir de 1 de Julho de 2013);"
        "GC:GC - Guia de consignação (a partir de 1 de Julho de 2013);"
        "GD:GD - Guia ou nota de devolução (a partir de 1 de Julho de 2013);"
        "DC:DC - Documento de Conferência (até 30 de Junho de 2017);"
        "RC:RC - Recibo emitido no âmbito do Regime de IVA de Caixa;RG:RG - Outros Recibos emitidos;"
        "VD:VD - Venda a Dinheiro e Fatura/Recibo (até 31 de Dezembro de 2012);"
        "TV:TV - Talão de Venda (até 31 de Dezembro de 2012);"
        "TD:TD - Talão de Devolução (até 31 de Dezembro de 2012);"
        "CM:CM - Consultas de Mesa (a partir de 1 de Janeiro de 2017);"
        "CC:CC - Crédito de consignação (a partir de 1 de Janeiro de 2017);"
        "FO:FO - Folhas de obra (a partir de 1 de Janeiro de 2017);"
        "NE:NE - Nota de encomenda (a partir de 1 de Janeiro de 2017);"
        "OR:OR - Orçamentos (a partir de 1 de Janeiro de 2017);"
        "PF:PF - Pró-forma (a partir de 1 de Janeiro de 2017);"
        "OU:OU - Outros documentos de conferência (a partir de 1 de Janeiro de 2017);");
}

// The keys of an option list, each followed by ";" (the empty entry ";").
QString keysOnly(const QString &lista)
{
    QString keys;
    bool colon = false;
    bool semicolon = false;
    for (const QChar c : lista) {
        if (c == QLatin1Char(':'))
            colon = true;
        if (c == QLatin1Char(';'))
            semicolon = true;
        if (!colon && !semicolon)
            keys += c;
        if (colon && semicolon) {
            keys += QLatin1Char(';');
            colon = semicolon = false;
        }
    }
    return keys;
}

} // namespace ravo_document_classes

bool Ravo::PodeAlterarNumero(ado::Connection &conn, const QString &strTipo)
{
    const QList<Variant> row = ravo_reads::firstRow(
        QStringLiteral("Select ControloHash,CopiaDocumentoOriginal from TabTipoMov WIth (NoLock) Where Codigo=")
            + db::sqlQuote(strTipo),
        conn);
    if (row.isEmpty())
        return true;
    if (!ravo_reads::flagOn(row[0]) && !ravo_reads::flagOn(row[1]))
        return true;
    const QString naoAltera = LeCampoTabela(QStringLiteral("Paramgeral_OutrosDados"),
                                            QStringLiteral("D8632_NaoAltNumerador"), {}, {}, {}, conn);
    return ravo_reads::numero(naoAltera) != 1;
}

QString Ravo::ListaTipoMovClassifica(bool blnComRegistoVazio, bool blnApenasDocTransporte,
                                     bool blnApenasDocConferenciaMercadorias, const QString &strModulo,
                                     bool blnApenasCodigos)
{
    using namespace ravo_document_classes;
    QString lista;
    if (blnComRegistoVazio)
        lista += QStringLiteral(":;");
    lista += QStringLiteral("@@@:Sem Efeito para SAF-T PT;");
    if (!text::isBlank(strModulo))
        lista += moduleClasses(strModulo);
    else if (blnApenasDocTransporte)
        lista += transportClasses();
    else if (blnApenasDocConferenciaMercadorias)
        lista += goodsCheckClasses();
    else
        lista += everyClass();
    return blnApenasCodigos ? keysOnly(lista) : lista;
}

QString Ravo::SimNao_Ret_str(qint16 intValor)
{
    return intValor == 1 ? QStringLiteral("Sim") : QStringLiteral("Não");
}

qint16 Ravo::SimNao_Ret_int(const QString &strValor)
{
    return strValor.toLower() == QLatin1String("sim") ? 1 : 0;
}

} // namespace wd
