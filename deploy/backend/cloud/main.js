// Server-side rules for the game's profile records. Peers read these records as rivals, so the
// server, not the client, decides who may write a record and what a record may hold.
'use strict';

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

// Every game field of a "MainData" record and the values it may take.
const MAIN_DATA_FIELDS = {
  MyID: { kind: 'string', pattern: /^[0-9A-Za-z]{1,32}$/ },
  coinPP: { kind: 'int', min: 0, max: INT32_MAX },
  name: { kind: 'name' },
  rank: { kind: 'int', min: 1, max: 1000000 },
  exp: { kind: 'int', min: 0, max: 99 },
  data2: { kind: 'int', min: 0, max: 10000 },
  win: { kind: 'int', min: 0, max: 10000000 },
  lose: { kind: 'int', min: 0, max: 10000000 },
  draw: { kind: 'int', min: 0, max: 10000000 },
  jiki: { kind: 'string', pattern: /^[a-z]{2}$/ },
};

// Fields the server keeps itself; a client's value for them is never taken as is.
const SERVER_FIELDS = new Set(['objectId', 'createdAt', 'updatedAt', 'ACL', 'owner']);

const NAME_MAX_CODE_POINTS = 8;
// Control characters and lone surrogates would garble or recolour a rival's board.
const NAME_FORBIDDEN = /[\p{Cc}\p{Cs}]/u;

function refuse(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function checkValue(field, rule, value) {
  switch (rule.kind) {
    case 'int':
      if (typeof value !== 'number' || !Number.isInteger(value)) {
        refuse(`${field} must be an integer`);
      }
      if (value < INT32_MIN || value > INT32_MAX || value < rule.min || value > rule.max) {
        refuse(`${field} must lie in [${rule.min}, ${rule.max}]`);
      }
      return;
    case 'string':
      if (typeof value !== 'string' || !rule.pattern.test(value)) {
        refuse(`${field} must match ${rule.pattern}`);
      }
      return;
    case 'name':
      if (typeof value !== 'string') refuse('name must be a string');
      if ([...value].length > NAME_MAX_CODE_POINTS) {
        refuse(`name must have at most ${NAME_MAX_CODE_POINTS} characters`);
      }
      if (NAME_FORBIDDEN.test(value)) refuse('name must not hold control characters');
      return;
    default:
      refuse(`${field} has no rule`);
  }
}

function checkFields(object) {
  for (const [field, value] of Object.entries(object.attributes)) {
    if (SERVER_FIELDS.has(field)) continue;
    const rule = MAIN_DATA_FIELDS[field];
    if (!rule) refuse(`unknown field ${field}`);
    // An absent or unset field reads as the game's default; only a present value is checked.
    if (value === undefined || value === null) continue;
    checkValue(field, rule, value);
  }
}

function ownerAcl(user) {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setPublicWriteAccess(false);
  acl.setReadAccess(user.id, true);
  acl.setWriteAccess(user.id, true);
  return acl;
}

function publicReadOnlyAcl() {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setPublicWriteAccess(false);
  return acl;
}

Parse.Cloud.beforeSave('MainData', request => {
  const { object, original, user, master } = request;
  checkFields(object);

  // The master key (loopback only) seeds and repairs records; it keeps whatever owner it sets.
  if (master) {
    const owner = object.get('owner');
    object.setACL(owner ? ownerAcl(owner) : publicReadOnlyAcl());
    return;
  }
  if (!user) refuse('saving a profile needs a logged-in user');

  if (original) {
    const pinned = original.get('owner');
    if (!pinned || pinned.id !== user.id) refuse('only the owner may overwrite this record');
    const asked = object.get('owner');
    if (object.dirty('owner') && (!asked || asked.id !== pinned.id)) {
      refuse('the owner of a record cannot change');
    }
    object.set('owner', pinned);
  } else {
    object.set('owner', user);
  }
  object.setACL(ownerAcl(user));
});

// Old records keep serving as rivals, so no client deletes one (the class permissions say the same).
Parse.Cloud.beforeDelete('MainData', request => {
  if (!request.master) refuse('profile records cannot be deleted');
});
// The ranking boards' rules live in their own file.
require('./boards.js');
