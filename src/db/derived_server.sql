-- The same derived structures on a server: the counting indexes, and the tally kept by one
-- trigger function. Each statement may run again on a database that has it.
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

create table if not exists staff_tally (current bigint not null);
insert into staff_tally (current)
    select (select count(*) from baseinfo where sflz=0) where not exists (select 1 from staff_tally);
create or replace function staff_tally_count() returns trigger language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        if new.sflz = 0 then
            update staff_tally set current = current + 1;
        end if;
    elsif tg_op = 'DELETE' then
        if old.sflz = 0 then
            update staff_tally set current = current - 1;
        end if;
    elsif coalesce(old.sflz = 0, false) <> coalesce(new.sflz = 0, false) then
        update staff_tally set current = current + (case when new.sflz = 0 then 1 else 0 end)
            - (case when old.sflz = 0 then 1 else 0 end);
    end if;
    return null;
end $$;
create or replace trigger staff_tally_change after insert or delete or update of sflz on baseinfo
    for each row execute function staff_tally_count();
