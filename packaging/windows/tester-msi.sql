-- What wixl 0.101 cannot say in tester.wxs, applied to its package by
-- msibuild, one query a line (make-msi.sh). The code page comes first, so
-- that the Russian strings after it are kept.
UPDATE `Property` SET `Value` = 'Тестирование по ТИС' WHERE `Property` = 'ProductName'
UPDATE `Property` SET `Value` = 'При удалении программы рабочая папка с файлом вопросов и журналом результатов остаётся на месте.' WHERE `Property` = 'ARPCOMMENTS'
UPDATE `Property` SET `Value` = 'Преподаватели тестирования' WHERE `Property` = 'TEACHERS'
UPDATE `Property` SET `Value` = 'Читают результаты и заменяют файл вопросов программы Tester' WHERE `Property` = 'TEACHERSCOMMENT'
UPDATE `LaunchCondition` SET `Description` = 'Уже установлена более новая версия программы.' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'
UPDATE `LaunchCondition` SET `Description` = 'Рабочая папка (WORKDIR) указывается полным путём, не корнем диска, например C:\Tester или \\сервер\общая папка\Tester.' WHERE `Description` = 'WORKDIR must be a full path.'
UPDATE `Shortcut` SET `Name` = 'TESTER~1|Тестирование по ТИС', `Target` = '[#TesterExe]' WHERE `Shortcut` = 'StartMenu'
-- The teacher's entries: tester-teacher.exe with a verb each, and the editor.
UPDATE `Shortcut` SET `Name` = 'RESULT~1|Результаты тестирования (Excel)', `Target` = '[#TeacherExe]' WHERE `Shortcut` = 'ResultsEntry'
UPDATE `Shortcut` SET `Name` = 'IMPORT~1|Загрузить вопросы…', `Target` = '[#TeacherExe]' WHERE `Shortcut` = 'ImportEntry'
UPDATE `Shortcut` SET `Name` = 'CHECK~1|Проверить папку класса', `Target` = '[#TeacherExe]' WHERE `Shortcut` = 'CheckEntry'
UPDATE `Shortcut` SET `Name` = 'EDITOR~1|Редактор вопросов', `Target` = '[#EditorExe]' WHERE `Shortcut` = 'EditorEntry'
-- 64-bit (256), permanent (16), never overwritten (128): a teacher's bank and
-- the results stay as they are on a reinstall, an upgrade and an uninstall.
UPDATE `Component` SET `Attributes` = 400 WHERE `Component` = 'Bank'
UPDATE `Component` SET `Attributes` = 400 WHERE `Component` = 'Log'
-- The working folder's name stays for the next install, as setup.exe keeps it.
UPDATE `Component` SET `Attributes` = 276 WHERE `Component` = 'WorkDirKey'
-- A package of the same version built again (each build has a product code
-- of its own) replaces the installed one instead of standing beside it:
-- features migrated (1), both versions inclusive (256, 512).
INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Language`, `Attributes`, `Remove`, `ActionProperty`) VALUES ('@UPGRADECODE@', '@VERSION@', '@VERSION@', '', 769, '', 'WIX_SAME_VERSION_UPGRADE_DETECTED')
UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;WIX_SAME_VERSION_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'
