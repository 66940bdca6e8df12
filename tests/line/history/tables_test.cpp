#include "history/historytables.h"

#include "line/history/databases.h"
#include "line/history/somerows.h"

#include <gmock/gmock.h>

namespace scribo::line {
namespace {

using test::numbers;
using test::row;
using testing::ElementsAre;

/// A history without items, in each database that there is: SQLite always, PostgreSQL where the test runs beside one.
class Tables : public testing::TestWithParam<SqlDialect>
{
protected:
    void SetUp() override
    {
        auto opened = SqlConnection::open(database.place());
        ASSERT_TRUE(opened) << opened.error().message;
        connection = std::make_unique<SqlConnection>(std::move(*opened));
        const Result<void> made = makeTables(*connection);
        ASSERT_TRUE(made) << made.error().message;
    }

    QList<HistoryRow> select(const HistoryFilter& filter)
    {
        auto rows = selectRows(*connection, filter);
        EXPECT_TRUE(rows) << rows.error().message;
        return rows.value_or(QList<HistoryRow>());
    }

    void add(const QList<HistoryRow>& rows)
    {
        const auto refused = addMissingRows(*connection, rows);
        ASSERT_TRUE(refused) << refused.error().message;
        ASSERT_TRUE(refused->isEmpty());
    }

    test::Database database{GetParam()};
    std::unique_ptr<SqlConnection> connection;
};

TEST_P(Tables, GiveBackWhatWasWritten)
{
    const HistoryRow written = row(5, false);
    add({written});
    const QList<HistoryRow> rows = select({});
    ASSERT_EQ(rows.size(), 1);
    const HistoryRow& read = rows[0];
    EXPECT_EQ(read.station, written.station);
    EXPECT_EQ(read.sequence, 5);
    EXPECT_EQ(read.takenAt, written.takenAt);
    EXPECT_EQ(read.takenAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(read.job, written.job);
    EXPECT_EQ(read.jobHash, written.jobHash);
    EXPECT_EQ(read.modelHash, written.modelHash);
    EXPECT_FALSE(read.isOk);
    EXPECT_EQ(read.reasonCode, 1);
    EXPECT_EQ(read.reason, written.reason);
    EXPECT_EQ(read.milliseconds, 12.5);
    EXPECT_EQ(read.picture, QString());
    ASSERT_EQ(read.readings.size(), 2);
    EXPECT_EQ(read.readings[0].text, QStringLiteral("LOT:A5"));
    EXPECT_EQ(read.readings[0].expected, QStringLiteral("LOT:A1"));
    EXPECT_FALSE(read.readings[0].isOk);
    EXPECT_EQ(read.readings[0].reason, written.reason);
    EXPECT_EQ(read.readings[1].region, 1);
    EXPECT_EQ(read.readings[1].name, QStringLiteral("时间"));
    EXPECT_TRUE(read.readings[1].isOk);
}

TEST_P(Tables, KeepAnItemWithoutReadings)
{
    HistoryRow bare = row(1);
    bare.readings.clear();
    add({bare, row(2)});
    const auto rows = select({});
    ASSERT_THAT(numbers(rows), ElementsAre(2, 1));
    EXPECT_TRUE(rows[1].readings.isEmpty());
}

TEST_P(Tables, KeepTextsThatLookLikeStatements)
{
    HistoryRow odd = row(1);
    odd.job = QStringLiteral("'; DROP TABLE reading; --");
    odd.readings[0].text = QStringLiteral("?\"'\\");
    add({odd});
    const auto rows = select({});
    EXPECT_EQ(rows.at(0).job, odd.job);
    EXPECT_EQ(rows.at(0).readings.at(0).text, odd.readings[0].text);
}

TEST_P(Tables, TakeTheSameItemOnce)
{
    add({row(1), row(2)});
    add({row(2), row(3)});
    EXPECT_THAT(numbers(select({})), ElementsAre(3, 2, 1));
}

TEST_P(Tables, RefuseAnotherItemOfTheSameNumber)
{
    add({row(1)});
    HistoryRow other = row(1);
    other.takenAt = other.takenAt.addSecs(1);
    const auto refused = addMissingRows(*connection, {other, row(2)});
    ASSERT_TRUE(refused);
    EXPECT_THAT(*refused, ElementsAre(1));
    EXPECT_THAT(numbers(select({})), ElementsAre(2, 1));
}

TEST_P(Tables, KeepStationsApart)
{
    add({row(1), row(1, true, QStringLiteral("S2"))});
    HistoryFilter filter;
    filter.station = QStringLiteral("S2");
    EXPECT_EQ(select(filter).size(), 1);
    EXPECT_EQ(select({}).size(), 2);
}

TEST_P(Tables, SelectByEveryFilter)
{
    QList<HistoryRow> rows;
    for (int i = 1; i <= 6; ++i) {
        rows.append(row(i, i % 3 != 0));
    }
    rows[4].job = QStringLiteral("can");
    add(rows);

    HistoryFilter filter;
    filter.isOk = false;
    EXPECT_THAT(numbers(select(filter)), ElementsAre(6, 3));
    filter.isOk = true;
    filter.limit = 2;
    EXPECT_THAT(numbers(select(filter)), ElementsAre(5, 4));
    filter = {};
    filter.since = rows[1].takenAt;
    filter.until = rows[3].takenAt;
    EXPECT_THAT(numbers(select(filter)), ElementsAre(3, 2));
    filter = {};
    filter.job = QStringLiteral("can");
    EXPECT_THAT(numbers(select(filter)), ElementsAre(5));
    filter = {};
    filter.text = QStringLiteral("A4");
    EXPECT_THAT(numbers(select(filter)), ElementsAre(4));
    filter.text = QStringLiteral("0%_");
    EXPECT_EQ(select(filter).size(), 6);
    filter.text = QStringLiteral("L%A");
    EXPECT_TRUE(select(filter).isEmpty()) << "a percent sign is a character of its own";
    filter = {};
    filter.station = QStringLiteral("S1");
    filter.aboveSequence = 4;
    filter.order = HistoryFilter::Order::bySequence;
    EXPECT_THAT(numbers(select(filter)), ElementsAre(5, 6));
}

TEST_P(Tables, StopWhenNoMoreIsWanted)
{
    add({row(1), row(2), row(3)});
    int count = 0;
    ASSERT_TRUE(forEachRow(*connection, {}, [&count](const HistoryRow&) { return ++count < 2; }));
    EXPECT_EQ(count, 2);
}

TEST_P(Tables, NumberChangesOfEachStation)
{
    HistoryChange change;
    change.at = QDateTime(QDate(2026, 11, 21), QTime(6, 0), Qt::UTC);
    change.who = QStringLiteral("engineer");
    change.what = QStringLiteral("reference of carton");
    change.oldValue = QStringLiteral("A1");
    change.newValue = QStringLiteral("A2");
    ASSERT_TRUE(insertChange(*connection, QStringLiteral("S1"), change));
    ASSERT_TRUE(insertChange(*connection, QStringLiteral("S2"), change));
    change.newValue.clear();
    ASSERT_TRUE(insertChange(*connection, QStringLiteral("S1"), change));

    const auto changes = selectChanges(*connection, QStringLiteral("S1"));
    ASSERT_TRUE(changes);
    ASSERT_EQ(changes->size(), 2);
    EXPECT_EQ(changes->at(0).number, 1);
    EXPECT_EQ(changes->at(0).at, change.at);
    EXPECT_EQ(changes->at(0).who, change.who);
    EXPECT_EQ(changes->at(0).what, change.what);
    EXPECT_EQ(changes->at(0).oldValue, change.oldValue);
    EXPECT_EQ(changes->at(1).number, 2);
    EXPECT_EQ(changes->at(1).newValue, QString());
    EXPECT_EQ(selectChanges(*connection, QStringLiteral("S1"), 1)->size(), 1);
    ASSERT_TRUE(addMissingChanges(*connection, QStringLiteral("S1"), *changes));
    EXPECT_EQ(selectChanges(*connection, QStringLiteral("S1"))->size(), 2);
}

TEST_P(Tables, AreMadeOnce)
{
    add({row(1)});
    ASSERT_TRUE(makeTables(*connection));
    EXPECT_EQ(select({}).size(), 1);
}

TEST_P(Tables, OfANewerVersionAreLeftAlone)
{
    ASSERT_TRUE(
        connection->run(GetParam() == SqlDialect::sqlite ? QStringLiteral("PRAGMA user_version = 9")
                                                         : QStringLiteral("INSERT INTO scribo_version VALUES (9)")));
    const Result<void> made = makeTables(*connection);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message, "the history has tables of version 9; this program knows version 1");
}

INSTANTIATE_TEST_SUITE_P(Of, Tables, testing::ValuesIn(test::databases()),
    [](const auto& one) { return one.param == SqlDialect::sqlite ? "Sqlite" : "Postgresql"; });

TEST(SqlPlaces, AreToldApart)
{
    EXPECT_TRUE(isPostgresql(QStringLiteral("postgresql://host/plant")));
    EXPECT_TRUE(isPostgresql(QStringLiteral("postgres://host/plant")));
    EXPECT_FALSE(isPostgresql(QStringLiteral("/var/lib/history.sqlite")));
    EXPECT_EQ(withoutPassword(QStringLiteral("postgresql://me:secret@host/plant")),
        QStringLiteral("postgresql://me@host/plant"));
    EXPECT_EQ(withoutPassword(QStringLiteral("a:b@c")), QStringLiteral("a:b@c"));
}

TEST(SqlPlaces, FailWithTheWordsOfTheDatabase)
{
    auto opened = SqlConnection::open(QStringLiteral("/nonexistent/history.sqlite"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "/nonexistent/history.sqlite: unable to open database file");
    opened = SqlConnection::openToRead(QStringLiteral("/nonexistent/history.sqlite"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "/nonexistent/history.sqlite: there is no such file");
    opened = SqlConnection::open(QStringLiteral("postgresql://me:secret@127.0.0.1:1/plant"));
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error().message, testing::StartsWith("postgresql://me@127.0.0.1:1/plant: "));
    EXPECT_THAT(opened.error().message, testing::Not(testing::HasSubstr("secret")));
}

} // namespace
} // namespace scribo::line
