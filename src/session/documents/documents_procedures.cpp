#include "session/documents/documents_database.h"

#include "platform/db/embedded/embedded_engine.h"

namespace wd::session {

namespace documents_procedures {
namespace {

using db::BoundParameter;
using db::ParameterDirection;

// The caller's parameters without the return value, and where that goes.
struct Argumentos {
    std::vector<BoundParameter *> valores;
    BoundParameter *retorno = nullptr;
};

Argumentos argumentosDe(db::ProcedureCall &call, size_t esperados)
{
    Argumentos a;
    for (BoundParameter &p : call.parameters) {
        if (p.direction == ParameterDirection::ReturnValue)
            a.retorno = &p;
        else
            a.valores.push_back(&p);
    }
    if (a.valores.size() < esperados)
        throw db::DbError(db::NativeError{8144, QStringLiteral("42000"),
                                          QStringLiteral("Procedure has too few arguments specified."),
                                          -2147217900});
    return a;
}

BoundParameter entrada(const BoundParameter &p)
{
    BoundParameter copia = p;
    copia.direction = ParameterDirection::Input;
    return copia;
}

// The first column of the first row of the first row set.
Variant primeiroValor(db::StatementResult &resultado)
{
    for (auto &rs : resultado.resultSets) {
        std::vector<Variant> linha;
        if (rs && rs->fetch(linha) && !linha.empty())
            return linha.front();
    }
    return Variant::null();
}

Variant identidade(db::Session &sessao)
{
    std::vector<BoundParameter> nenhum;
    db::StatementResult r = sessao.execute(QStringLiteral("select @@IDENTITY"), nenhum);
    return primeiroValor(r);
}

db::StatementResult devolve(Argumentos &a, const Variant &numRegisto)
{
    if (a.retorno)
        a.retorno->value = numRegisto;
    return {};
}

// @Modo, @Chave, @Data, @Assunto, @Observacoes, @Doc_Tipo, @Doc_Numero,
// @Doc_Data, @NumProcessoResiduos, @Utilizador, @NumRegisto, @NumeroMov OUTPUT
db::StatementResult insertUpdateHistDocBin(db::ProcedureCall &call)
{
    Argumentos a = argumentosDe(call, 12);
    std::vector<BoundParameter> campos;
    for (int i = 1; i <= 9; ++i)
        campos.push_back(entrada(*a.valores[size_t(i)]));
    if (a.valores[0]->value.toStringOrEmpty() == QLatin1String("N")) {
        // One statement: the number and the row come together, so two callers
        // never take the same number.
        call.session.execute(
            QStringLiteral("insert into HistDocBin (NumeroMov, Chave, Data, Assunto, Observacoes, Doc_Tipo, "
                           "Doc_Numero, Doc_Data, NumProcessoResiduos, Utilizador, DataSys) "
                           "select isnull(max(NumeroMov), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate() "
                           "from HistDocBin"),
            campos);
        const Variant numRegisto = identidade(call.session);
        std::vector<BoundParameter> chave{entrada(*a.valores[10])};
        chave[0].type = db::AdoType::Numeric;
        chave[0].value = numRegisto;
        db::StatementResult r = call.session.execute(
            QStringLiteral("select NumeroMov from HistDocBin where NumRegisto = ?"), chave);
        a.valores[11]->value = primeiroValor(r);
        return devolve(a, numRegisto);
    }
    campos.push_back(entrada(*a.valores[10]));
    call.session.execute(QStringLiteral("update HistDocBin set Chave = ?, Data = ?, Assunto = ?, Observacoes = ?, "
                                        "Doc_Tipo = ?, Doc_Numero = ?, Doc_Data = ?, NumProcessoResiduos = ?, "
                                        "Utilizador = ?, DataSys = getdate() where NumRegisto = ?"),
                         campos);
    std::vector<BoundParameter> chave{entrada(*a.valores[10])};
    db::StatementResult r =
        call.session.execute(QStringLiteral("select NumeroMov from HistDocBin where NumRegisto = ?"), chave);
    a.valores[11]->value = primeiroValor(r);
    return devolve(a, a.valores[10]->value);
}

// @Modo, @Chave, @NumRegisto, @NumeroMov, @FilePath, @FileDate, @FileTime,
// @DataEntrada, @Db, @NivelDoc, @Utilizador OUTPUT
db::StatementResult insertUpdateHistDocBinDocs(db::ProcedureCall &call)
{
    Argumentos a = argumentosDe(call, 11);
    std::vector<BoundParameter> campos;
    campos.push_back(entrada(*a.valores[3])); // NumeroMov
    campos.push_back(entrada(*a.valores[1])); // Chave
    for (int i = 4; i <= 10; ++i)
        campos.push_back(entrada(*a.valores[size_t(i)]));
    if (a.valores[0]->value.toStringOrEmpty() == QLatin1String("N")) {
        call.session.execute(QStringLiteral("insert into HistDocBinDocs (NumeroMov, Chave, FilePath, FileDate, "
                                            "FileTime, DataEntrada, Db, NivelDoc, Utilizador, DataSys) "
                                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                             campos);
        return devolve(a, identidade(call.session));
    }
    campos.push_back(entrada(*a.valores[2]));
    call.session.execute(QStringLiteral("update HistDocBinDocs set NumeroMov = ?, Chave = ?, FilePath = ?, "
                                        "FileDate = ?, FileTime = ?, DataEntrada = ?, Db = ?, NivelDoc = ?, "
                                        "Utilizador = ?, DataSys = getdate() where NumRegisto = ?"),
                         campos);
    return devolve(a, a.valores[2]->value);
}

} // namespace
} // namespace documents_procedures

void registaProcedimentosDocumentos(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("InsertUpdateHistDocBin"), &documents_procedures::insertUpdateHistDocBin);
    engine.registerProcedure(QStringLiteral("InsertUpdateHistDocBinDocs"),
                             &documents_procedures::insertUpdateHistDocBinDocs);
}

QString textoInsertUpdateHistDocBin()
{
    return QStringLiteral(
        "CREATE PROCEDURE InsertUpdateHistDocBin @Modo varchar(1), @Chave varchar(150), @Data varchar(10), "
        "@Assunto varchar(70), @Observacoes text, @Doc_Tipo varchar(3), @Doc_Numero varchar(8), "
        "@Doc_Data varchar(10), @NumProcessoResiduos varchar(10), @Utilizador varchar(20), "
        "@NumRegisto numeric(18,0), @NumeroMov numeric(18,0) OUTPUT AS\r\n"
        "SET NOCOUNT ON\r\n"
        "IF @Modo = 'N'\r\n"
        "BEGIN\r\n"
        "  BEGIN TRANSACTION\r\n"
        "  SELECT @NumeroMov = ISNULL(MAX(NumeroMov), 0) + 1 FROM HistDocBin WITH (UPDLOCK, HOLDLOCK)\r\n"
        "  INSERT INTO HistDocBin (NumeroMov, Chave, Data, Assunto, Observacoes, Doc_Tipo, Doc_Numero, Doc_Data, "
        "NumProcessoResiduos, Utilizador, DataSys) VALUES (@NumeroMov, @Chave, @Data, @Assunto, @Observacoes, "
        "@Doc_Tipo, @Doc_Numero, @Doc_Data, @NumProcessoResiduos, @Utilizador, GETDATE())\r\n"
        "  SET @NumRegisto = @@IDENTITY\r\n"
        "  COMMIT TRANSACTION\r\n"
        "  RETURN @NumRegisto\r\n"
        "END\r\n"
        "UPDATE HistDocBin SET Chave = @Chave, Data = @Data, Assunto = @Assunto, Observacoes = @Observacoes, "
        "Doc_Tipo = @Doc_Tipo, Doc_Numero = @Doc_Numero, Doc_Data = @Doc_Data, "
        "NumProcessoResiduos = @NumProcessoResiduos, Utilizador = @Utilizador, DataSys = GETDATE() "
        "WHERE NumRegisto = @NumRegisto\r\n"
        "SELECT @NumeroMov = NumeroMov FROM HistDocBin WHERE NumRegisto = @NumRegisto\r\n"
        "RETURN @NumRegisto\r\n");
}

QString textoInsertUpdateHistDocBinDocs()
{
    return QStringLiteral(
        "CREATE PROCEDURE InsertUpdateHistDocBinDocs @Modo varchar(1), @Chave varchar(150), "
        "@NumRegisto numeric(18,0), @NumeroMov numeric(18,0), @FilePath text, @FileDate varchar(10), "
        "@FileTime varchar(5), @DataEntrada varchar(10), @Db smallint, @NivelDoc smallint, "
        "@Utilizador varchar(20) OUTPUT AS\r\n"
        "SET NOCOUNT ON\r\n"
        "IF @Modo = 'N'\r\n"
        "BEGIN\r\n"
        "  INSERT INTO HistDocBinDocs (NumeroMov, Chave, FilePath, FileDate, FileTime, DataEntrada, Db, NivelDoc, "
        "Utilizador, DataSys) VALUES (@NumeroMov, @Chave, @FilePath, @FileDate, @FileTime, @DataEntrada, @Db, "
        "@NivelDoc, @Utilizador, GETDATE())\r\n"
        "  SET @NumRegisto = @@IDENTITY\r\n"
        "END\r\n"
        "ELSE\r\n"
        "  UPDATE HistDocBinDocs SET NumeroMov = @NumeroMov, Chave = @Chave, FilePath = @FilePath, "
        "FileDate = @FileDate, FileTime = @FileTime, DataEntrada = @DataEntrada, Db = @Db, NivelDoc = @NivelDoc, "
        "Utilizador = @Utilizador, DataSys = GETDATE() WHERE NumRegisto = @NumRegisto\r\n"
        "RETURN @NumRegisto\r\n");
}

} // namespace wd::session
