/*
 * Table-driven checks of three readers of outside text: the settings, the connection file and
 * libpq's error messages. The functions ending in _data supply the rows, and the test of the same
 * name runs once for each. For the two file formats a helper turns the thrown exception into its
 * text, so a row names part of the expected message, or nothing if the input must be accepted. The
 * libpq rows throw nothing; they compare the reason and the wording that ServerConnectFailed
 * derives from a message.
 */
#include "db/ServerAddress.h"
#include "db/ServerConnectFailed.h"
#include "settings/AppSettings.h"
#include "settings/ServerConnectionFile.h"
#include "settings/ServerSettingsCheck.h"

#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

// What the program reads about a server archive: the [server] section of its settings (a
// misspelling is refused with its line, never passed over for the local file), the connection
// file the IT person hands out, and libpq's failure texts turned into Chinese reasons.
class TestServerSettings : public QObject {
    Q_OBJECT

    static QString refusal(const std::function<void()>& read)
    {
        // Returns the message of a std::runtime_error, or an empty string if nothing was thrown.
        // An exception of another type passes through and fails the test.
        try {
            read();
        } catch (const std::runtime_error& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

private slots:
    void server_section_is_read_strictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("refused"); // empty: accepted
        const QByteArray head = "[access]\ninitial_password=123\n";
        QTest::newRow("no server section") << head << "";
        QTest::newRow("complete section") << head + "[server]\nhost=hr\nport=5432\ndatabase=renshi\nuser=c\n"
                                          << "";
        QTest::newRow("comments and blanks") << head + "[server]\n; the office's\n\nhost=hr\ndatabase=renshi\n"
                                             << "";
        QTest::newRow("misspelt key") << head + "[server]\nhost=hr\ndatabse=renshi\n"
                                      << "第 5 行：[server] 节中没有“databse”这一项";
        QTest::newRow("misspelt section") << head + "[sever]\nhost=hr\ndatabase=renshi\n"
                                          << "第 3 行的节名“[sever]”不认识";
        // Section names are case-sensitive here: [Server] is refused just as the misspelling is.
        QTest::newRow("capitalised section") << head + "[Server]\nhost=hr\n"
                                             << "第 3 行的节名“[Server]”不认识";
        QTest::newRow("line without =") << head + "[server]\nhost hr\n"
                                        << "第 4 行：[server] 节中没有“host hr”这一项";
        QTest::newRow("port not a number") << head + "[server]\nhost=hr\nport=54a2\ndatabase=r\n"
                                           << "第 5 行：端口“54a2”不对";
        QTest::newRow("database missing") << head + "[server]\nhost=hr\nport=5432\n"
                                          << "第 3 行：[server] 节中缺少“database”";
        // A key with an empty value is reported in the same words as a missing one.
        QTest::newRow("host empty") << head + "[server]\nhost=\ndatabase=renshi\n"
                                    << "[server] 节中缺少“host”";
        QTest::newRow("operators sign in") << head + "[server]\nhost=hr\ndatabase=renshi\nsign_in=operator\n"
                                           << "";
        QTest::newRow("another way to sign in") << head + "[server]\nhost=hr\ndatabase=renshi\nsign_in=shared\n"
                                                << "第 6 行：sign_in 只能是 operator";
        // The counterpart to [sever] and [Server]: sections that do not resemble [server] pass
        // without complaint.
        QTest::newRow("other sections are not ours to judge") << head + "[tools]\ncalculator=x\n[serial]\na=b\n"
                                                              << "";
    }

    void server_section_is_read_strictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, refused);
        // The file name is passed in along with the text, because the message has to begin by
        // naming the file.
        const QString shown = refusal([&] { ServerSettingsCheck::check(text, QStringLiteral("chengchuan.ini")); });
        if (refused.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(shown.startsWith(QStringLiteral("设置文件“chengchuan.ini”")) && shown.contains(refused),
                qPrintable(shown));
    }

    // The settings are refused as a whole, and file names are read beside the settings file.
    void settings_load_refuses_and_resolves_beside_the_file()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chengchuan.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[server]\nhost=hr\ndatabse=renshi\n");
        file.close();
        // AppSettings::load has to apply the same strictness by itself, without the caller running
        // the check first.
        QVERIFY(refusal([&] { AppSettings::load(path); }).contains(QStringLiteral("databse")));

        // Truncating matters because the same file is written again; leftovers of the first text
        // could otherwise remain behind the new one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[server]\nhost=hr\nport=6543\ndatabase=renshi\nroot_certificate=server-root.crt\n"
                   "password_file=server.pgpass\n");
        file.close();
        const ServerAddress server = AppSettings::load(path).server;
        QCOMPARE(server.port, 6543);
        // The settings give a bare file name, and the expected result is that name joined to the
        // folder holding the settings file, whatever the working directory is.
        QCOMPARE(server.rootCertificate, dir.filePath(QStringLiteral("server-root.crt")));
        QCOMPARE(server.passwordFile, dir.filePath(QStringLiteral("server.pgpass")));
    }

    void connection_file_is_read_strictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("refused");
        // The body is no real certificate. The row that accepts it shows that parsing looks for
        // the BEGIN and END lines and leaves the content to others.
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
        const QByteArray keys = "# comment\nhost=hr.office\nport=5432\ndatabase=renshi\nuser=renshi_clerk\n";
        QTest::newRow("as the command writes it") << keys + pem << "";
        QTest::newRow("unknown key") << keys + "password=x\n" + pem << "第 6 行有不认识的项“password”";
        QTest::newRow("bad port") << QByteArray("host=h\nport=0\ndatabase=d\nuser=u\n") + pem << "第 2 行的端口“0”不对";
        QTest::newRow("no user") << QByteArray("host=h\nport=1\ndatabase=d\n") + pem
                                 << "要有 host、port、database 和 user";
        QTest::newRow("no certificate") << keys << "没有完整的根证书";
        // A BEGIN line without its END line is treated like no certificate at all.
        QTest::newRow("cut certificate") << keys + "-----BEGIN CERTIFICATE-----\nMIIB\n"
                                         << "没有完整的根证书";
        QTest::newRow("some other file") << QByteArray("\x89PNG\r\n\x1a\n") << "第 1 行看不懂";
    }

    void connection_file_is_read_strictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, refused);
        ServerConnectionFile link;
        const QString shown = refusal([&] { link = ServerConnectionFile::parse(text); });
        if (!refused.isEmpty()) {
            QVERIFY2(shown.contains(refused), qPrintable(shown));
            return;
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        // These values belong to the one accepted row; a further accepted row would need the same
        // host, port and user.
        QCOMPARE(link.host, QStringLiteral("hr.office"));
        QCOMPARE(link.port, 5432);
        QCOMPARE(link.user, QStringLiteral("renshi_clerk"));
        QVERIFY(link.rootCertificate.startsWith("-----BEGIN CERTIFICATE-----\nMIIB\n"));
    }

    // libpq's own texts (the live failures are in tst_officeserverjoin).
    void library_texts_become_reasons_data()
    {
        QTest::addColumn<QString>("library");
        // The reason travels as an int, so the enum needs no registration as a Qt metatype.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("shown");
        using R = ServerConnectFailed::Reason;
        QTest::newRow("refused") << "connection to server at \"hr\" (10.0.0.5), port 5432 failed: Connection refused\n"
                                    "\tIs the server running on that host and accepting TCP/IP connections?"
                                 << int(R::Unreachable) << "连接不上数据库服务器 hr:5432";
        QTest::newRow("unknown host") << "could not translate host name \"hrr\" to address: Name or service not known"
                                      << int(R::Unreachable) << "连接不上数据库服务器";
        // Shares the reason Unreachable with the two rows above but must be explained differently,
        // so the row checks the wording as well as the category.
        QTest::newRow("timeout") << "timeout expired" << int(R::Unreachable) << "网络不通";
        QTest::newRow("untrusted") << "SSL error: certificate verify failed" << int(R::Untrusted) << "证书不受信任";
        QTest::newRow("name") << "server certificate for \"other\" does not match host name \"hr\""
                              << int(R::NameMismatch) << "服务器证书上的名称与“hr”不符";
        QTest::newRow("database") << "FATAL:  database \"renshi\" does not exist" << int(R::NoDatabase)
                                  << "上没有数据库“renshi”";
        QTest::newRow("hba") << "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"c\", database \"renshi\", "
                                "SSL encryption"
                             << int(R::NoRights) << "程序账号“c”没有使用服务器";
        QTest::newRow("no such role") << "FATAL:  role \"renshi_op_0011223344556677\" does not exist"
                                      << int(R::NoAccount) << "上没有账号";
        // A text that matches no known pattern still yields a message naming the server, under the
        // reason Other.
        QTest::newRow("other") << "out of memory" << int(R::Other) << "无法连接数据库服务器 hr:5432";
    }

    void library_texts_become_reasons()
    {
        QFETCH(QString, library);
        QFETCH(int, reason);
        QFETCH(QString, shown);
        // The port is left unset. The rows expecting hr:5432 therefore rely on the default in
        // ServerAddress, as "out of memory" contains no port to take it from.
        ServerAddress address;
        address.host = QStringLiteral("hr");
        address.database = QStringLiteral("renshi");
        address.user = QStringLiteral("c");
        const ServerConnectFailed failed = ServerConnectFailed::from(address, library);
        QCOMPARE(int(failed.reason()), reason);
        // The full message opens with the explanation and ends with libpq's text and a closing
        // full-width bracket.
        QVERIFY2(failed.message().startsWith(failed.explanation()), qPrintable(failed.message()));
        QVERIFY2(failed.explanation().contains(shown), qPrintable(failed.explanation()));
        // The library's words follow for the IT person, never alone.
        QVERIFY(failed.message().endsWith(library + QStringLiteral("）")));
    }
};

QTEST_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
