-- Structures derived from baseinfo that the engine keeps in step with every write, whichever
-- window or peer of the file makes it. Each statement may run again on a file that has it.
--
-- A row of baseinfo with its photograph fills a page of its own, so anything that scans the
-- table reads the whole file. These indexes hold one column and sflz each: the statistics
-- read their groups in order from a few hundred small pages, the tree's filters find their
-- rows by value, and searches on these columns collect their ids from them (DerivedData).
-- sflz comes second so that no other query takes one of them for its sflz=0: a scan in
-- column order with a lookup per row is far slower than the table's own order.
create index if not exists idx_baseinfo_count_sex on baseinfo(Sex, sflz);
create index if not exists idx_baseinfo_count_nation on baseinfo(Nation, sflz);
create index if not exists idx_baseinfo_count_polity on baseinfo(Polity, sflz);
create index if not exists idx_baseinfo_count_marriage on baseinfo(Marriage, sflz);
create index if not exists idx_baseinfo_count_literacy on baseinfo(Literacy, sflz);
create index if not exists idx_baseinfo_count_specialty on baseinfo(Specialty, sflz);
create index if not exists idx_baseinfo_count_gl on baseinfo(gl, sflz);
create index if not exists idx_baseinfo_count_department on baseinfo(Department, sflz);
create index if not exists idx_baseinfo_count_technical on baseinfo(Technical, sflz);
create index if not exists idx_baseinfo_count_business on baseinfo(Business, sflz);
create index if not exists idx_baseinfo_count_worktype on baseinfo(WorkType, sflz);
create index if not exists idx_baseinfo_count_bdwgl on baseinfo(bdwgl, sflz);
create index if not exists idx_baseinfo_count_birthdate on baseinfo(BirthDate, sflz);
create index if not exists idx_baseinfo_count_name on baseinfo(Name, sflz);
create index if not exists idx_baseinfo_count_hkgk on baseinfo(Hkgk, sflz);
