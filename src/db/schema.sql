-- Schema of persondata.mdb. Dates the program computes with are text yyyy-mm-dd; flags are
-- integers 0/1; money columns hold integer units of 1/10000 (exact sums in SQL).
-- Photographs and long texts are declared last in a row: SQLite walks a value's overflow
-- pages to reach any column stored after it, and list queries never name them.

create table baseinfo (
    id integer primary key autoincrement,
    BID text, Name text, Cym text, Sex text, Nation text, BirthDate text, NativePlace text,
    Polity text, PolityDate text, Marriage text, Address text, Hukou text, Literacy text,
    Specialty text, School text, Bysj text, CodeID text, Phone1 text, Mobile text, Email text,
    Interest text, JobDate text, gl integer, EmployDate text, bdwgl integer, Hkgk text,
    Hkgksj text, Hkqcsj text, WorkType text, Department text, Technical text, TechnicalDate text,
    Business text, BusinessDate text, Zzdjqk text, Jhsyqk text, Ndkhqk text, Gongzi text,
    Yiliao text, Yanglao text, Zhufang text, Dah text, P_Type text,
    sflz integer not null default 0, regdate text, reguser text,
    df_scjfsj text, df_ljjfcs integer default 0,
    back1 text, back2 text, back3 text, back4 text, txlb text,
    row_version integer not null default 0,
    grjl text, jtcy text, xljy text, jckh text, gzjl text,
    Photo blob
);
create index idx_baseinfo_bid on baseinfo(BID);
create index idx_baseinfo_sflz on baseinfo(sflz, id);
create index idx_baseinfo_department on baseinfo(Department);

create table basetemp (
    id integer primary key autoincrement,
    Dah text, BID text, Name text, Cym text, Sex text, Nation text, BirthDate text, Polity text,
    PolityDate text, Marriage text, NativePlace text, Address text, Interest text, Literacy text,
    Specialty text, School text, Bysj text, CodeID text, WorkType text, Technical text,
    Business text, Department text, JobDate text, gl integer, EmployDate text, bdwgl integer,
    Yanglao text, Yiliao text, Zhufang text, Phone1 text, Mobile text, Email text, Zzdjqk text,
    Jhsyqk text, Ndkhqk text, P_Type text, Hukou text, Hkgk text, Hkgksj text, Hkqcsj text,
    BusinessDate text, TechnicalDate text, Gongzi text, sflz integer default 0, regdate text,
    reguser text, back1 text, back2 text, back3 text, back4 text, txlb text,
    grjl text, jtcy text, xljy text, jckh text, gzjl text,
    Photo blob
);

create table baseset (
    id integer primary key autoincrement,
    Title text, fr text, yx text, dh text, cz text, dz text,
    left_width integer default 200,
    IsBirth integer default 0, AlerDays integer default 7,
    ishetong integer default 0, alerhetong integer default 30,
    iszhen integer default 0, alerzhen integer default 30,
    isjia integer default 0, alerjia integer default 3,
    IsExit integer default 0, BackPath text default '123', PicPath text default '123',
    isadd integer default 0, id_length integer default 5,
    istuixiu integer default 0, alertuixiu integer default 90,
    iszhuanzheng integer default 0, alerzhuanzheng integer default 15,
    laststart text,
    statutory_asked integer default 0,
    jj text
);

-- The right columns are appended from the program's own list of rights.
create table operator (
    id integer primary key autoincrement,
    username text not null unique,
    userpass text
    /*RIGHT_COLUMNS*/
);

create table fieldshow (
    id integer primary key autoincrement,
    table_name text, field_name text, f_name text, f_width integer, index_id integer,
    is_show integer default 1
);

create table zdsz (
    id integer primary key autoincrement,
    biao text, zd text, zd_name text, old_name text, sg integer default 1, sm text
);

create table department_set (
    id integer primary key,
    pid integer not null default 0,
    department text, department_bak text,
    haschild integer not null default 0
);
create index idx_department_pid on department_set(pid);
create index idx_department_bak on department_set(department_bak);

create table nation_set (id integer primary key autoincrement, nation text);
create table marriage_set (id integer primary key autoincrement, hyzk text);
create table polity_set (id integer primary key autoincrement, polity text);
create table literacy_set (id integer primary key autoincrement, literacy text);
create table specialty_set (id integer primary key autoincrement, specialty text);
create table ligang_set (id integer primary key autoincrement, ligang text);
create table technical_set (id integer primary key autoincrement, technical text);
create table business_set (id integer primary key autoincrement, business text);
create table worktype_set (id integer primary key autoincrement, worktype text);

create table ldht (
    id integer primary key autoincrement, BID text,
    StartDate text, EndDate text,
    Start1 text, End1 text, Start2 text, End2 text, Start3 text, End3 text,
    Start4 text, End4 text, Start5 text, End5 text,
    Cizhi text, Syqz text
);
create index idx_ldht_bid on ldht(BID);

create table qingjia (
    id integer primary key autoincrement, BID text,
    Qjrq text, Qjts integer, Yuanyin text, Pizhunren text, Xjrq text, Zt text
);
create index idx_qingjia_bid on qingjia(BID);

create table gongzi (
    id integer primary key autoincrement, BID text,
    Gz1 integer, Gz2 integer, Gz3 integer, Gz4 integer, Gz5 integer, Gz6 integer,
    Gz7 integer, Gz8 integer, Gz9 integer, Gz10 integer, Gz11 integer, Gz12 integer
);
create index idx_gongzi_bid on gongzi(BID);

create table dfgl (
    id integer primary key autoincrement, BID text,
    JF_StartDate text, JF_EndDate text, JF_Money integer, Pre_Jfsj text, Ljjfcs integer, Bz text
);
create index idx_dfgl_bid on dfgl(BID);

create table zhengjian (
    id integer primary key autoincrement, BID text,
    Z_Name text, Z_ID text, Z_Limit text, Z_Fa text,
    Z_Fu1 text, Z_Fu2 text, Z_Fu3 text, Z_Fu4 text, Z_GL text
);
create index idx_zhengjian_bid on zhengjian(BID);

create table peixun (
    id integer primary key autoincrement, BID text,
    Px_Name text, Px_StartDate text, Px_EndDate text, Px_Score text, Px_Money integer, Px_Memo text
);
create index idx_peixun_bid on peixun(BID);

create table gangwei (
    id integer primary key autoincrement, BID text,
    G_XinZhi text, G_Date text, G_Shuming text, G_Memo text
);
create index idx_gangwei_bid on gangwei(BID);

create table gongshang (
    id integer primary key autoincrement, BID text,
    Shang_Date text, Shang_Degree text, Xiuyang_Date text, Hui_Degree text, SG_Date text
);
create index idx_gongshang_bid on gongshang(BID);

create table personchang (
    id integer primary key autoincrement, Bid text,
    ChangDate text, Operator text, OldDeaPart text, NewDeaPart text,
    OldWorkType text, NewWorkType text, OldTech text, NewTech text,
    OldBuss text, NewBuss text, Memo text
);
create index idx_personchang_bid on personchang(Bid);

create table lzda (
    id integer primary key autoincrement, Bid text,
    LZ_Dept1 text, LZ_GZ text, LZ_ZW text, LZ_ZC text, LZ_YY text, LZ_Date text, LZ_Reg text
);
create index idx_lzda_bid on lzda(Bid);

create table fzda (
    id integer primary key autoincrement, Bid text,
    Lz_Dept1 text, Lz_WorkType text, Lz_Zc text, Lz_Zw text, Lz_Date text, Lz_Reson text,
    LZ_Reg text, Fz_Dept1 text, Fz_WorkType text, Fz_Zc text, Fz_Zw text, Fz_Date text,
    Fz_Reson text, Fz_Reg text
);
create index idx_fzda_bid on fzda(Bid);

create table address (
    id integer primary key autoincrement,
    name text, sex text, OfficePhone text, HomePhone text, MobilePhone text, OICQ text,
    Email text, Memo text
);

create table daily (
    id integer primary key autoincrement,
    DailyDate text, DailyType text, DailyTitle text, Memo text
);

create table tjfx (
    id integer primary key autoincrement,
    tjxm text, rs_count text, bfb text
);

create table ybqh (
    id integer primary key autoincrement,
    province text, city text, tel_id text, post_id text
);
