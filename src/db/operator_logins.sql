-- Operators sign in to the server as login roles of their own. Only the narrow function below,
-- owned by the archive's role manager (a role that logs in to nothing and may create roles),
-- makes, changes and drops them. Run by a superuser; :'...' names are fixed by the caller:
--   LOGINS   the role manager           CLERKS  the group every operator's role belongs to
-- The names are never typed by a clerk: the caller checks them against the archive's pattern.

-- The login role of an operator of this archive: the database's name, "_op_" and the first 16
-- hex digits of the SHA-256 of the name, so that any name (Chinese, long) gives a valid role.
create or replace function public.chengchuan_operator_role_name(operator_name text)
returns text language sql stable strict parallel safe
set search_path = pg_catalog, pg_temp
as $$
    select current_database() || '_op_' || left(encode(sha256(convert_to(operator_name, 'UTF8')), 'hex'), 16)
$$;

create or replace function public.chengchuan_operator_login(action text, target text, argument text)
returns void language plpgsql security definer
set search_path = pg_catalog, pg_temp
as $$
declare
    prefix constant text := current_database() || '_op_';
    clerks constant text := current_database() || '_clerks';
    caller constant text := session_user;
    archive_owner text;
    may_manage boolean;
begin
    if target is null or left(target, length(prefix)) <> prefix
            or substr(target, length(prefix) + 1) !~ '^[0-9a-f]{16}$' then
        raise exception '账号名“%”不是本档案操作员的账号', target using errcode = 'invalid_parameter_value';
    end if;
    select pg_get_userbyid(datdba) into archive_owner from pg_database where datname = current_database();
    select caller = archive_owner or coalesce(bool_or(o.addordeloper <> 0), false) into may_manage
        from public.operator o where public.chengchuan_operator_role_name(o.username) = caller;

    if action in ('create', 'password') then
        -- Only a verifier the client computed: a password in clear would reach the statement.
        if argument is null
                or argument !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
            raise exception '口令只能以 SCRAM-SHA-256 校验值的形式给出' using errcode = 'invalid_parameter_value';
        end if;
    end if;

    if action = 'create' then
        if not may_manage then
            raise exception '没有添加操作员的权限' using errcode = 'insufficient_privilege';
        end if;
        if not exists (select 1 from public.operator o where public.chengchuan_operator_role_name(o.username) = target) then
            raise exception '没有这个账号对应的操作员' using errcode = 'invalid_parameter_value';
        end if;
        execute format('create role %I login inherit nosuperuser nocreatedb nocreaterole noreplication nobypassrls '
                       'connection limit 8 password %L', target, argument);
        execute format('grant %I to %I', clerks, target);
        -- A session left in the middle of a transaction (its locks held) is ended by the server.
        execute format('alter role %I set idle_in_transaction_session_timeout = %L', target, '60s');
        execute format('alter role %I set statement_timeout = %L', target, '5min');
    elsif action = 'password' then
        if not (may_manage or target = caller) then
            raise exception '只能修改自己的口令' using errcode = 'insufficient_privilege';
        end if;
        if not exists (select 1 from pg_roles where rolname = target)
                or not exists (select 1 from public.operator o where public.chengchuan_operator_role_name(o.username) = target) then
            raise exception '操作员的账号不存在' using errcode = 'undefined_object';
        end if;
        execute format('alter role %I password %L', target, argument);
    elsif action = 'drop' then
        if not may_manage or target = caller then
            raise exception '没有删除这个操作员的权限' using errcode = 'insufficient_privilege';
        end if;
        if exists (select 1 from public.operator o where public.chengchuan_operator_role_name(o.username) = target) then
            raise exception '操作员还在，他的账号不能删除' using errcode = 'invalid_parameter_value';
        end if;
        if exists (select 1 from pg_roles where rolname = target) then
            execute format('drop role %I', target);
        end if;
    elsif action in ('grant', 'revoke') then
        if not may_manage then
            raise exception '没有设置操作员权限的权限' using errcode = 'insufficient_privilege';
        end if;
        -- Only the archive's own group roles, which log in to nothing.
        if argument is null or not (argument = clerks
                or (left(argument, length(current_database()) + 3) = current_database() || '_r_'
                    and substr(argument, length(current_database()) + 4) ~ '^[a-z0-9_]+$'))
                or not exists (select 1 from pg_roles where rolname = argument and not rolcanlogin) then
            raise exception '“%”不是本档案的权限组', argument using errcode = 'invalid_parameter_value';
        end if;
        if not exists (select 1 from pg_roles where rolname = target) then
            raise exception '操作员的账号不存在' using errcode = 'undefined_object';
        end if;
        if action = 'grant' then
            execute format('grant %I to %I', argument, target);
        else
            execute format('revoke %I from %I', argument, target);
        end if;
    else
        raise exception '不认识的操作“%”', action using errcode = 'invalid_parameter_value';
    end if;
end
$$;
