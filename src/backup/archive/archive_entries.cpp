#include "backup/archive/archive_entries.h"

#include "backup/archive/backup_archive.h"
#include "platform/runtime/rt_error.h"

#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace wd::backup {

namespace archive_entries_cpp {
namespace {

[[noreturn]] void recusa(const QString &texto)
{
    throw RtError(rterr::PathFileAccessError, texto);
}

} // namespace
} // namespace archive_entries_cpp

ArquivoLido::ArquivoLido(const QString &arquivo, const QString &prefixo, const QString &sufixo)
    : m_zip(arquivo), m_arquivo(arquivo)
{
    using namespace archive_entries_cpp;
    QSet<QString> vistos;
    for (int i = 0; i < m_zip.entries().size(); ++i) {
        const files::ZipReader::Entry &e = m_zip.entries().at(i);
        if (e.folder || e.link || !nomeDeEntradaAceite(e.name))
            recusa(QStringLiteral("A cópia de segurança %1 não pode ser reposta: contém o ficheiro \"%2\", cujo nome não "
                                  "é o de um ficheiro simples.")
                       .arg(arquivo, e.name));
        if (vistos.contains(e.name.toLower()))
            recusa(QStringLiteral("A cópia de segurança %1 não pode ser reposta: contém mais de um ficheiro \"%2\".")
                       .arg(arquivo, e.name));
        vistos.insert(e.name.toLower());
        if (e.name.startsWith(prefixo, Qt::CaseInsensitive) && e.name.endsWith(sufixo, Qt::CaseInsensitive)
            && e.name.size() > prefixo.size() + sufixo.size())
            m_tabelas.insert(e.name.mid(prefixo.size(), e.name.size() - prefixo.size() - sufixo.size()).toLower(), i);
    }
}

int ArquivoLido::entradaDaTabela(const QString &tabela) const
{
    return m_tabelas.value(tabela.toLower(), -1);
}

ArquivoLido::Dump ArquivoLido::abreDump(int entrada) const
{
    Dump d;
    d.stream = m_zip.open(entrada);
    files::ZipReader::Stream *s = d.stream.get();
    d.reader = std::make_unique<dump::DumpReader>([s](char *buffer, qint64 size) { return s->read(buffer, size); },
                                                  nomeDaEntrada(entrada));
    return d;
}

void ArquivoLido::extrai(int entrada, const QString &ficheiro) const
{
    const QStorageInfo disco(QFileInfo(ficheiro).absolutePath());
    if (disco.isValid() && disco.bytesAvailable() < m_zip.entries().at(entrada).size)
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não há espaço em %1 para extrair %2 da cópia de segurança.")
                          .arg(QFileInfo(ficheiro).absolutePath(), nomeDaEntrada(entrada)));
    m_zip.extract(entrada, ficheiro);
}

} // namespace wd::backup
