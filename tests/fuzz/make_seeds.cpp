// Writes the starting corpus of every fuzz target into <folder>/<target>/:
// memory-image regions from the test image builder (blank, one log, full),
// reply frames, a written settings file, listing lines and a trend file.
#include "foundation/ProgramSettings.h"
#include "foundation/modDate.h"
#include "foundation/modTrendFile.h"
#include "fuzz/FuzzCommon.h"
#include "fuzz/ImageRegions.h"
#include "instrument/modSettingsFile.h"
#include "link/KmifFrames.h"
#include "support/ChainRing.h"
#include "support/FullImage.h"
#include "support/ImageBuilder.h"

#include <QCoreApplication>

namespace {

// The corpus folder from the command line, set in main before any seed is written.
QString g_root;

// Writes the seed file <root>/<target>/<name> and makes the target folder first if needed; a
// failed write aborts inside WriteFile.
void Seed(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir(g_root).mkpath(target);
    kmfuzz::WriteFile(QDir(QDir(g_root).filePath(target)).filePath(name), bytes);
}

// Joins with the newline the listing target splits on; toLatin1 pairs with that target's
// fromLatin1, so each character stays one byte.
QByteArray Lines(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toLatin1(); }

// Logs of a detector never set up, whose heads read as records too: a CO
// log cut inside its records, a head of CH4 and CO numbered EE EE cut right
// after itself, then a whole CO log, as the detector lays them out.
QByteArray NewDetectorRing()
{
    using namespace imagebuild;
    // Two bytes laid in front of value records, once after the first head and once before the last
    // log's record.
    const QByteArray marker("\xEE\xEE", 2);
    Header numbered = NeverSetUpHeader({NewThreeGasEntries()[0], NewCoEntry(0x04)}, DateBytes(2019, 4, 2, 13, 2, 40));
    // Gives this head the same two bytes as its number, so the walk can take it for a record.
    numbered.logNo = 0xEEEE;
    QList<QByteArray> pieces{HeaderBytes(NeverSetUpHeader({NewCoEntry()}, DateBytes(2000, 1, 1, 0, 0, 0))), marker};
    // Six records with values 10 to 15, all on channel 0 and each repeated once.
    for (int k = 0; k < 6; ++k)
        pieces << ValueRecord(0, quint16(10 + k), 1);
    pieces << HeaderBytes(numbered) << HeaderBytes(NeverSetUpHeader({NewCoEntry()}, DateBytes(2034, 1, 3, 8, 32, 0)))
           << marker + ValueRecord(0, 12, 3) << TrailerBytes({Statistic{}}, DateBytes(2034, 1, 3, 9, 0, 0));
    // LaidOut joins the pieces as the builder lays them; the fuzz target copies the result to the
    // start of the intervals region.
    return imagebuild::LaidOut(pieces);
}

// A wrapped ring's erased page, then the last records of a log written over,
// the last a value repeated 238 times (EE), and right after them the ring's
// oldest head, a whole CO log.
QByteArray OldestHeadAfterRecords()
{
    using namespace imagebuild;
    QByteArray records;
    for (int k = 0; k < 9; ++k)
        records += ValueRecord(k % 4, quint16(100 + k), 1);
    records += ValueRecord(0, 100, 238);
    Header h = CoOnlyHeader("USER07", "ST01", "SN71600042", DateBytes(2024, 9, 4, 8, 0, 0));
    h.logNo = 12;
    const QByteArray marker("\xEE\xEE", 2);
    // 0x100 bytes of 0xFF come first, so the laid-out log starts 256 bytes into the region.
    return QByteArray(0x100, char(0xFF)) + imagebuild::LaidOut({records, HeaderBytes(h), marker + ValueRecord(0, 12, 3),
                                                 TrailerBytes({Statistic{}}, DateBytes(2024, 9, 4, 9, 0, 0))});
}

void ImageSeeds()
{
    // The builder's full image, cut into regions below with the same offsets the fuzz targets use,
    // so each seed lands where it was taken from.
    const QByteArray full = imagebuild::FullImage().bytes();
    // One log of each region: the first block, the first interval log's eight
    // pages, the first alarm sector.
    const qint32 oneLog[kmfuzz::KindCount] = {0x800, 0x3000, 0x100, 0x100, 0x100, 0x100, 0x100};
    // Each kind gets three seeds for its own image target and two for the store target.
    for (int k = 0; k < kmfuzz::KindCount; ++k) {
        const kmfuzz::Region &r = kmfuzz::Regions[k];
        const QString target = QStringLiteral("image_") + QLatin1String(r.name);
        // The region as the target sees it: intervals take 0x10000 bytes from 0x40000, alarms
        // 0x1E000 bytes from 0x10000.
        const QByteArray region = full.mid(r.first, r.size);
        // An empty seed leaves the whole region at 0xFF, since ImageWith fills anything the input
        // does not cover.
        Seed(target, QStringLiteral("blank"), QByteArray());
        Seed(target, QStringLiteral("one_log"), region.left(oneLog[k]));
        Seed(target, QStringLiteral("full"), region);
        // The store target: the kind byte, then a region of one or a few logs
        // (a full region makes every run slow).
        Seed(QStringLiteral("image_store"), QLatin1String(r.name) + QStringLiteral("_one"),
             char(k) + region.left(oneLog[k]));
        // Four logs' worth: intervals 4 × 0x800 = 0x2000, alarms 4 × 0x3000 = 0xC000; with these
        // sizes qMin never cuts below four logs.
        Seed(QStringLiteral("image_store"), QLatin1String(r.name) + QStringLiteral("_few"),
             char(k) + region.left(qMin(r.size, 4 * oneLog[k])));
    }
    // These seeds are laid out by hand and go only to the intervals target, which copies them to
    // the start of its region.
    Seed(QStringLiteral("image_intervals"), QStringLiteral("never_set_up"), NewDetectorRing());
    Seed(QStringLiteral("image_intervals"), QStringLiteral("oldest_head_after_records"), OldestHeadAfterRecords());
    Seed(QStringLiteral("image_intervals"), QStringLiteral("page_end_padding"),
         imagebuild::LaidOut(imagebuild::PageEndPaddedO2Logs()));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("early_page_end_before_a_record"),
         imagebuild::LaidOut(imagebuild::EarlyPageEndLogs(imagebuild::EarlyPageEnd::BeforeARecord)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("early_page_end_cut_before_a_head"),
         imagebuild::LaidOut(imagebuild::EarlyPageEndLogs(imagebuild::EarlyPageEnd::BeforeAChangeCutBeforeAHead)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("early_page_end_four_gases"),
         imagebuild::LaidOut(imagebuild::EarlyPageEndLogs(imagebuild::EarlyPageEnd::FourGasBeforeARecord)));
    // A whole ring of packed pages whose head readings nest across every
    // page's end: a walk that weighs them afresh runs past any time limit.
    Seed(QStringLiteral("image_intervals"), QStringLiteral("nested_head_readings"), imagebuild::ChainRing(255));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("head_reading_across_a_full_page"),
         imagebuild::LaidOut(imagebuild::FullPageCoH2sLog(imagebuild::LogEnd::CutBeforeAHead)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("records_ending_where_a_head_reading_ends"),
         imagebuild::LaidOut(imagebuild::LogEndingWhereAHeadReadingEnds(imagebuild::LogEnd::CutBeforeAHead)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("records_ending_where_a_head_reading_ends_before_a_head"),
         imagebuild::LaidOut(imagebuild::LogEndingWhereAHeadReadingEndsBefore(imagebuild::RightAfter::NextHead)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("records_ending_where_a_head_reading_ends_before_a_trailer"),
         imagebuild::LaidOut(imagebuild::LogEndingWhereAHeadReadingEndsBefore(imagebuild::RightAfter::Trailer)));
    Seed(QStringLiteral("image_intervals"), QStringLiteral("head_whose_records_run_into_erased_bytes"),
         imagebuild::LaidOut(imagebuild::HeadCutAfterItselfWhoseRecordsRunIntoErasedBytes()));
}

void ReplySeeds()
{
    const char *texts[] = {
        "RC,R,KM-7160,V1.00", "XP,R,000A", "XI,R,12", "HF,R,FFFF", "IN,R,  SN-9  ", "A1,R,10,*****,abc,20,30",
        "GJ,R,CH4        100.0  5.0%LEL,O2          25.0 18.0vol%,*************************,"
        "*************************,*************************",
        "HC,R,240229101010",
        "SO,R,260101120000  0.0 50.0,260101120500 -0.5 20.9,260101121000  0.0 50.0,260101121500  0.0 25.0,"
        "000000000000----------",
        "XF,R,1", "UZ,R,10119", "XS,R,007F,FAR STATION", "XS,R,****,NORTH,GATE", "BU,R,4,2,1,0", "MP,R,1, 12 ",
        "HA,R,0001,0002,0003,0004,0005,0006,FFFF,42F6E979", "AP,W,0", "XC,W,\x06", "SZ,C,\x1a", "DW,C,\x1a",
        "SN,W,\x15" "1", "EP,R,0001,1,0123456789ABCDEF0123456789ABCDEF", "DN,R,20.9,0.0,0.0,0.0,0.0", "YA,R,1",
    };
    int n = 0;
    for (const char *t : texts) {
        // The first byte 0 has bit 7 clear, so the reply target frames the text itself and picks
        // ends[0 & 3], EOT.
        Seed(QStringLiteral("reply"), QStringLiteral("framed_%1").arg(++n), char(0) + QByteArray(t));
        // n counts every text, so texts 4, 8, 12 and so on also get a raw seed.
        if (n % 4 == 0) // some as they come off the line, check characters included
            Seed(QStringLiteral("reply"), QStringLiteral("raw_%1").arg(n),
                 char(0x80) + KmifFrame::BuildFrame(t, KmifFrame::EOT));
    }
}

void SettingsSeeds()
{
    // Defaults with the scratch folder as start folder, as fuzz_settings sets them before each
    // read, so this seed is a file that target's writer can produce.
    Settings() = ProgramSettings{};
    Settings().StartFolder = kmfuzz::Scratch();
    // Gas types and their default settings are filled first, so the written file holds gas lines
    // and not only the plain defaults.
    modMain::FillDefaultGasTypes();
    modMain::ApplyDefaultGasSettings();
    Settings().TableFont.Face = QStringLiteral("MS Gothic");
    // Without its written seed the settings corpus would lack a well-formed file, so any failure
    // stops the run.
    if (!modMain::WriteSettingsFile())
        std::abort();
    QFile f(modMain::SettingsFilePath());
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    Seed(QStringLiteral("settings"), QStringLiteral("written"), f.readAll());
    // Written by hand to differ from the writer's output: CRLF line ends, a comment line, a
    // decimal comma and a password passed through ScrambleText twice.
    Seed(QStringLiteral("settings"), QStringLiteral("hand_made"),
         "; edited\r\nTimeout\t5\r\nGas Inst\t2\t'O2'\tTRUE\tFalse\t1\t'vol%'\t19,5\t18\t-1\t-1\t0.1\t25\t20.9\t0\t255\r\n"
         "ChgGas\t1\t3\t'CO'\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t50\r\n"
         "Size Values\t2\t9000\t7000\r\nKM-7160\t" + modMain::ScrambleText(modMain::ScrambleText(QStringLiteral("pw"))).toLatin1() +
         "\r\nDataLocation\t/data/km\r\n");
    // Found by fuzzing: an empty quoted limit was written back bare, and the
    // next read dropped the line.
    Seed(QStringLiteral("settings"), QStringLiteral("found_limitdays_empty"), "LimitDays\t''");
}

void SmallSeeds()
{
    // The first three lines set the delimiter (tab), the quote (') and the comment (;) characters;
    // the later lines are split with them.
    Seed(QStringLiteral("token"), QStringLiteral("settings_line"), "\t\n'\n;\nGas Inst\t1\t'CH4 gas'\tTRUE ; note\n''\t\t'");
    // A comma and a space as delimiters, the double quote as quote and # as comment, with a quoted
    // comma that must not split.
    Seed(QStringLiteral("token"), QStringLiteral("commas"), ", \n\"\n#\na, b ,\"c, d\"  # e\n,,,");
    Seed(QStringLiteral("runlength"), QStringLiteral("count"), "H\\0064");
    Seed(QStringLiteral("runlength"), QStringLiteral("pairs"), "00640065\x01 !\"#$%&'()*+,-./0FGz~");

    // The trend file is built in scratch; only its bytes are copied into the corpus.
    const QString trend = QDir(kmfuzz::Scratch()).filePath(QStringLiteral("seed.Dat"));
    {
        QFile f(trend);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate))
            std::abort();
        // Records 1 to 3 each get channels 1 to 5 with value k·ch/10 (record 2, channel 3 gives
        // 0.6), one minute apart.
        for (int k = 1; k <= 3; ++k)
            for (qint16 ch = 1; ch <= 5; ++ch)
                modTrendFile::PutTrendValue(k, f, ch, float(k * ch) / 10, modDate::MakeDate(2024, 3, 5, 14, k, 0));
        // A fourth record with only channel 2 set, so the file's last record is partly filled.
        modTrendFile::PutTrendValue(4, f, 2, 0, modDate::MakeDate(2024, 3, 5, 14, 4, 0));
    }
    QFile f(trend);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    Seed(QStringLiteral("trendfile"), QStringLiteral("records"), f.readAll());

    // One gas-table line, shared by the interval and alarm listings; the alarm copy gets its own
    // prefix.
    const QString gasTable = QStringLiteral("/01AC    CO                                       500.0  0.1****         ");
    // Each listing seed starts with the byte that the listing target takes modulo 5 to choose the
    // collection: 0 intervals, 1 alarms, 2 alarm events, 3 trouble events, 4 power events.
    Seed(QStringLiteral("listing"), QStringLiteral("interval"),
         char(0) + Lines({QStringLiteral("/01AAUSER01    ST01      "), QStringLiteral("/01ABSN0001      ------0"),
                          gasTable, QStringLiteral("/01AD240305140709  60    "),
                          QStringLiteral("/01A402                      5"), QStringLiteral("00640065\x01"),
                          QStringLiteral("/01AI  9.5 10.1240305150000")}));
    // The gas line is reused with its prefix 01AC replaced by 07BC, so every line of this listing
    // has the same prefix.
    Seed(QStringLiteral("listing"), QStringLiteral("alarm"),
         char(1) + Lines({QStringLiteral("/07BAUSER01                "), QStringLiteral("/07BBSN0001      -1234-2"),
                          QString(gasTable).replace(QStringLiteral("01AC"), QStringLiteral("07BC")),
                          QStringLiteral("/07BD240305140709  60   "), QStringLiteral("/07B4"), QStringLiteral("H\\0064")}));
    Seed(QStringLiteral("listing"), QStringLiteral("alarm_events"),
         char(2) + Lines({QStringLiteral("07CAUSER1     STATION1  "), QStringLiteral("07CD240305250000       \x01 "),
                          QStringLiteral("07C402                   "), QStringLiteral("07CBSN77         0012   ")}));
    Seed(QStringLiteral("listing"), QStringLiteral("trouble_events"),
         char(3) + Lines({QStringLiteral("03DAUSER1     STATION1  "), QStringLiteral("03DD240305120000        "),
                          QStringLiteral("03D402                   ")}));
    Seed(QStringLiteral("listing"), QStringLiteral("power_events"),
         char(4) + Lines({QStringLiteral("01FD2403050800001111    "), QStringLiteral("01FD2413050800000000    ")}));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's file classes need the application object, and it is made before the argument check.
    QCoreApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is accepted; any other count prints usage and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    ImageSeeds();
    ReplySeeds();
    SettingsSeeds();
    SmallSeeds();
    return 0;
}
