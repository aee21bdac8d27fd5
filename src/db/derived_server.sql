-- The head count kept by one trigger function on a server (the counting indexes:
-- derived_indexes.sql). Each statement may run again on a database that has it.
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
