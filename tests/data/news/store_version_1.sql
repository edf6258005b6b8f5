-- A headline store as version 1 of its schema left it: two lists and three read marks.
CREATE TABLE lists (
  id INTEGER PRIMARY KEY,
  edition INTEGER NOT NULL,
  topic INTEGER NOT NULL,
  search TEXT NOT NULL,
  fetched INTEGER NOT NULL,
  channel_title TEXT NOT NULL,
  channel_link TEXT NOT NULL,
  channel_language TEXT NOT NULL,
  UNIQUE (edition, topic, search));
CREATE TABLE list_items (
  list_id INTEGER NOT NULL,
  position INTEGER NOT NULL,
  item_key TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  link TEXT NOT NULL,
  pub_date TEXT NOT NULL,
  category TEXT NOT NULL,
  UNIQUE (list_id, position));
CREATE TABLE read_marks (
  item_key TEXT PRIMARY KEY,
  seen INTEGER NOT NULL
) WITHOUT ROWID;

-- World (topic 0) and Business (topic 3) of the United States edition, 1 December 2026.
INSERT INTO lists VALUES (1, 29, 0, '', 1796083200, 'Orbis World', 'http://news.orbis.example/world', 'en-us');
INSERT INTO lists VALUES (2, 29, 3, '', 1796086800, 'Orbis Business', 'http://news.orbis.example/business', 'en-us');
INSERT INTO list_items VALUES (1, 0, 'link:http://news.orbis.example/w1', 'Rain in the plains', '<p>Rain.</p>',
  'http://news.orbis.example/w1', 'Tue, 01 Dec 2026 08:00:00 GMT', 'World');
INSERT INTO list_items VALUES (1, 1, 'title:Snow without a link', 'Snow without a link', '<p>Snow.</p>', '', '', '');
INSERT INTO list_items VALUES (2, 0, 'link:http://news.orbis.example/b1', 'Markets rise', '<p>Up.</p>',
  'http://news.orbis.example/b1', 'Tue, 01 Dec 2026 09:00:00 GMT', 'Business');
INSERT INTO read_marks VALUES ('link:http://news.orbis.example/w1', 1796083200);
INSERT INTO read_marks VALUES ('link:http://news.orbis.example/b1', 1796086800);
INSERT INTO read_marks VALUES ('title:Read elsewhere', 1796086800);

PRAGMA user_version = 1;
