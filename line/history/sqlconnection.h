#pragma once

#include "result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace scribo::line {

/// Which database a history lies in. The statements differ in a few words only.
enum class SqlDialect {
    sqlite,
    postgresql,
};

/// One connection to a database, for the thread that opened it and no other.
class SqlConnection
{
public:
    /// Opens a file of SQLite ("history.sqlite"), which is made when it is not there, or a PostgreSQL database
    /// ("postgresql://user:password@host:5432/database"). Fails with the database's own words.
    static Result<SqlConnection> open(const QString& place);
    /// The same, of SQLite, for reading only: fails when the file is not there.
    static Result<SqlConnection> openToRead(const QString& place);
    ~SqlConnection();
    SqlConnection(SqlConnection&& other) noexcept;
    SqlConnection& operator=(SqlConnection&& other) noexcept;
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    SqlDialect dialect() const { return kind; }

    /// Runs one statement; `values` stand for its question marks. Fails with the database's words.
    Result<QSqlQuery> run(const QString& statement, const QVariantList& values = {});

    Result<void> begin();
    Result<void> commit();
    void rollback();

private:
    SqlConnection(QString name, SqlDialect dialect);
    static Result<SqlConnection> openNamed(const QString& place, bool isToRead);

    QString name; ///< Qt's, of the connection; empty: moved from
    SqlDialect kind;
};

/// Whether this names a PostgreSQL database rather than a file.
bool isPostgresql(const QString& place);

/// The place without its password, for messages.
QString withoutPassword(const QString& place);

} // namespace scribo::line
